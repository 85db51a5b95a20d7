#!/usr/bin/env python3
"""The Linux program's figures, side by side in one run on a private Xvfb with xcompmgr (the
World of tests/linux/linux_e2e.py) and on headless sway with XWayland (the Desktop of
tests/linux/compositors/desktops_e2e.py; run as root):

  start -> crosshair   from the spawn of veltrane to the first read of the screen centre that
                       no longer shows the stand-in game's pattern; the centre pixel is read
                       with XGetImage (libX11 through ctypes, bench/live_latency.py's reader),
                       polled without pause; median and worst of --starts starts
  idle RSS             VmRSS from /proc/<pid>/status after --idle seconds with the crosshair
                       shown, the tray item registered with a watcher whose host is present
                       (tests/linux/tray/tray_watcher), the factory combinations grabbed and
                       nothing changing
  idle CPU             utime + stime from /proc/<pid>/stat over those seconds (the kernel's
                       tick-sampled account), and the threads' run time from
                       /proc/<pid>/task/*/schedstat (counted to the nanosecond)
  press -> hidden      with Aim "hide" on the right button: from the press of button 3 (sent
                       through XTest on the reader's own connection, as `xdotool mousedown 3`
                       does, without the start of a process) to the first read of the centre
                       pixel that shows the pattern again; --presses presses, each after a
                       random pause so the presses fall at every phase of the 8 ms poll; p50
                       and p90. What the reader itself adds is at most one read (its median
                       is in the table), and the compositor's repaint is inside the figure
  aiming CPU           both accounts over --idle seconds with Aim "hide" on and nothing pressed

XWayland gives no image of its root window (GetImage answers BadMatch) and sway's own capture
(grim) takes tens of milliseconds, so on sway "on screen" and "gone" are the overlay window's
map state as the X server has it (XGetWindowAttributes, polled the same way): the program's
part of the figure, without the compositor's next frame.

    bench/linux_figures.py [--exe build/native/linux/veltrane]
                           [--stand-in build/native/tests/linux/x_stand_in]
                           [--watcher build/native/tests/linux/tray/tray_watcher] [--starts 10] [--idle 10]
                           [--presses 30] [--screens xvfb,sway] [--rounds 3]

Each screen is measured --rounds times, each round in a world of its own (the settings a round
writes turn aiming on, which would carry into the next); a column per round.

Standard library only. Prints a table.
"""
import argparse
import ctypes
import json
import os
import random
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "linux"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "linux", "compositors"))
sys.path.insert(0, HERE)
from desktops_e2e import Desktop  # noqa: E402
from linux_e2e import SCREEN_H, SCREEN_W, Veltrane, World, pattern_at  # noqa: E402
from live_latency import PixelReader  # noqa: E402


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class MapStateReader(PixelReader):
    """Stands in for the pixel reader where the root window gives no image: the centre "shows
    the crosshair" while the program's overlay window is viewable."""

    def __init__(self, world):
        super().__init__(world.display)
        self.world = world
        self.window = None
        self.x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XSetErrorHandler.restype = ctypes.c_void_p
        self.handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        self.x11.XSetErrorHandler(self.handler)  # a window of a run that ended is no failure

    def at(self, x, y):
        if self.window is None:
            found = self.world.xdotool("search", "--classname", "veltrane").split()
            if not found:
                return pattern_at(x, y)
            self.window = int(found[0])
        attributes = XWindowAttributes()
        if not self.x11.XGetWindowAttributes(self.display, self.window, ctypes.byref(attributes)):
            self.window = None
            return pattern_at(x, y)
        return (0, 0, 0) if attributes.map_state == 2 else pattern_at(x, y)  # IsViewable


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of stat(5); fields[0] here is field 3.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run_seconds(pid):
    """The run time of all the process's threads, from the scheduler's own account."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total / 1e9


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def start_to_crosshair(world, reader):
    cx, cy = SCREEN_W // 2, SCREEN_H // 2
    # The compositor repaints after the last run's window went; until then its crosshair stays.
    deadline = time.monotonic() + 5
    while reader.at(cx, cy) != pattern_at(cx, cy):
        if time.monotonic() > deadline:
            raise RuntimeError("the last run's crosshair stays on screen")
        time.sleep(0.01)
    program = Veltrane(world, "--autostart")
    try:
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            if reader.at(cx, cy) != pattern_at(cx, cy):
                return (time.monotonic() - program.started) * 1000
        raise RuntimeError("the crosshair never came on screen")
    finally:
        program.stop()


def percentile(values, share):
    """The nearest-rank percentile: the smallest value at or above `share` of them."""
    ordered = sorted(values)
    return ordered[max(0, -(-len(ordered) * share // 100) - 1)]


class Buttons:
    """Presses and lets go of pointer buttons through XTest on the reader's connection."""

    def __init__(self, reader):
        self.x11 = reader.x11
        self.display = reader.display
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]

    def set(self, button, down):
        self.xtest.XTestFakeButtonEvent(self.display, button, 1 if down else 0, 0)
        self.x11.XFlush(self.display)


def wait_centre(reader, shown, timeout=5):
    """Polls the centre pixel without pause until it shows the crosshair (or the pattern)."""
    cx, cy = SCREEN_W // 2, SCREEN_H // 2
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if (reader.at(cx, cy) != pattern_at(cx, cy)) == shown:
            return time.monotonic()
    raise RuntimeError("the crosshair " + ("never came" if shown else "never went"))


def aim_on(program):
    """Aim "hide" on the right button, through the editor's settings."""
    status, body = program.api("GET", "/api/settings")
    current = json.loads(body)
    settings = dict(current["Settings"], Aim="hide", AimButton="right")
    status, body = program.api("PUT", "/api/settings", {"Settings": settings, "Revision": current["Revision"]})
    if status != 200:
        raise RuntimeError(f"settings not written: {status} {body!r}")


def press_to_hidden(world, reader, presses, idle):
    """Milliseconds from each press of the aiming button to the crosshair gone; and the
    program's CPU seconds over `idle` seconds with aiming on and nothing pressed."""
    program = Veltrane(world)
    try:
        program.wait_editor()
        aim_on(program)
        buttons = Buttons(reader)
        wait_centre(reader, True)
        times = []
        for _ in range(presses):
            time.sleep(0.05 + random.random() * 0.016)
            began = time.monotonic()
            buttons.set(3, True)
            times.append((wait_centre(reader, False) - began) * 1000)
            buttons.set(3, False)
            wait_centre(reader, True)
        time.sleep(1)
        pid = program.process.pid
        before, ran = cpu_seconds(pid), run_seconds(pid)
        time.sleep(idle)
        return times, cpu_seconds(pid) - before, run_seconds(pid) - ran
    finally:
        program.stop()


def measure(world, reader, args):
    """The figures on one screen, as (name, value) rows."""
    starts = [start_to_crosshair(world, reader) for _ in range(args.starts)]
    read_cost = []
    for _ in range(50):
        began = time.monotonic()
        reader.at(0, 0)
        read_cost.append((time.monotonic() - began) * 1000)

    program = Veltrane(world, "--autostart")
    while reader.at(SCREEN_W // 2, SCREEN_H // 2) == pattern_at(SCREEN_W // 2, SCREEN_H // 2):
        time.sleep(0.01)
    time.sleep(1)  # start-up allocations settle
    pid = program.process.pid
    cpu_before, ran_before = cpu_seconds(pid), run_seconds(pid)
    time.sleep(args.idle)
    cpu, ran = cpu_seconds(pid) - cpu_before, run_seconds(pid) - ran_before
    rss = resident_kib(pid)
    program.stop()
    time.sleep(0.5)  # the compositor repaints where the last run's window was

    presses, aiming_cpu, aiming_ran = press_to_hidden(world, reader, args.presses, args.idle)
    return [
        (f"start -> crosshair on screen, median of {len(starts)} (ms)", f"{statistics.median(starts):.0f}"),
        (f"start -> crosshair on screen, worst of {len(starts)} (ms)", f"{max(starts):.0f}"),
        ("one read of the centre (ms, median)", f"{statistics.median(read_cost):.2f}"),
        ("idle resident memory (MiB)", f"{rss / 1024:.1f}"),
        (f"idle CPU over {args.idle} s (ms)", f"{cpu * 1000:.0f}"),
        (f"idle CPU over {args.idle} s (% of one core)", f"{cpu * 100 / args.idle:.2f}"),
        (f"idle run time over {args.idle} s, schedstat (% of one core)", f"{ran * 100 / args.idle:.2f}"),
        (f"press -> hidden, p50 of {len(presses)} (ms)", f"{percentile(presses, 50):.1f}"),
        (f"press -> hidden, p90 of {len(presses)} (ms)", f"{percentile(presses, 90):.1f}"),
        (f"press -> hidden, worst of {len(presses)} (ms)", f"{max(presses):.1f}"),
        (f"CPU over {args.idle} s with aiming on, nothing pressed (ms)", f"{aiming_cpu * 1000:.0f}"),
        (f"CPU over {args.idle} s with aiming on, nothing pressed (% of one core)",
         f"{aiming_cpu * 100 / args.idle:.2f}"),
        (f"run time over {args.idle} s with aiming on, schedstat (% of one core)",
         f"{aiming_ran * 100 / args.idle:.2f}"),
    ]


def start_watcher(world):
    """The tray's watcher, with a host present, on the world's session bus."""
    watcher = subprocess.Popen([world.args.watcher], env=world.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               text=True)
    world.processes.append(watcher)
    if watcher.stdout.readline().strip() != "ready":
        raise RuntimeError("the tray watcher did not come up")


def on_screen(args, name):
    """The figures of one round on one screen, as (name, value) rows."""
    world = Desktop(args, "sway") if name == "sway" else World(args)
    reader = None
    try:
        start_watcher(world)
        world.start_game()
        reader = MapStateReader(world) if name == "sway" else PixelReader(world.display)
        return measure(world, reader, args)
    finally:
        if reader:
            reader.close()
        world.close()


def program_arguments(add=lambda parser: None):
    """The programs' paths (the native build's by default) and --keep, with the bench's own
    options that `add` puts in."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", default=os.path.join(HERE, "..", "build", "native", "linux", "veltrane"))
    parser.add_argument("--stand-in", default=os.path.join(HERE, "..", "build", "native", "tests", "linux",
                                                           "x_stand_in"))
    parser.add_argument("--watcher", default=os.path.join(HERE, "..", "build", "native", "tests", "linux", "tray",
                                                          "tray_watcher"))
    parser.add_argument("--keep", action="store_true")
    add(parser)
    args = parser.parse_args()
    args.exe = os.path.abspath(args.exe)
    args.stand_in = os.path.abspath(args.stand_in)
    args.watcher = os.path.abspath(args.watcher)
    return args


def main():
    def own(parser):
        parser.add_argument("--starts", type=int, default=10)
        parser.add_argument("--idle", type=int, default=10)
        parser.add_argument("--presses", type=int, default=30)
        parser.add_argument("--screens", default="xvfb,sway")
        parser.add_argument("--rounds", type=int, default=3)
    args = program_arguments(own)
    headings, columns = [], []
    for name in args.screens.split(","):
        for i in range(args.rounds):
            headings.append(f"{name} {i + 1}")
            columns.append(on_screen(args, name))
    width = max(len(name) for name, _ in columns[0])
    print(f"{'figure'.ljust(width)}  " + "  ".join(f"{heading:>8}" for heading in headings))
    for i, (name, _) in enumerate(columns[0]):
        print(f"{name.ljust(width)}  " + "  ".join(f"{column[i][1]:>8}" for column in columns))


if __name__ == "__main__":
    main()
