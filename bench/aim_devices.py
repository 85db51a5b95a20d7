#!/usr/bin/env python3
"""The aiming devices' figures of the Linux program, on a private Xvfb with xcompmgr (the World
of tests/linux/linux_e2e.py), read as bench/linux_figures.py reads the screen:

  key press -> hidden     Aim "hide" on the key Shift: from the press of Shift_L (XTest on the
                          reader's own connection) to the first read of the centre pixel that
                          shows the pattern again; --presses presses, each after a random pause
                          so they fall at every phase of the 8 ms poll; p50, p90, worst
  key release -> hidden   Aim "show": the same from the release
  CPU, key polled         utime + stime over --idle seconds with the key polled, nothing pressed
  CPU, controller looked  the same with the controller chosen and none plugged in (this
                          machine has none and no /dev/uinput to make one): the poll's wake-ups
                          and a look for a controller every second

The CPU of a controller that is there and sends events is bench/pad_poll_bench.cpp's figure
(the real poller and reader against a stand-in device).

    bench/aim_devices.py [--exe build/native/linux/veltrane]
                         [--stand-in build/native/tests/linux/x_stand_in] [--presses 40] [--idle 10]

Standard library only. Prints a table.
"""
import ctypes
import json
import random
import time

from linux_figures import (Buttons, World, cpu_seconds, percentile, program_arguments, wait_centre,  # noqa: E402
                           PixelReader, Veltrane)


class Keys(Buttons):
    """Presses and lets go of a key through XTest on the reader's connection."""

    def __init__(self, reader):
        super().__init__(reader)
        self.xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong

    def set(self, name, down):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        self.xtest.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x11.XFlush(self.display)


def put_settings(program, **changes):
    current = json.loads(program.api("GET", "/api/settings")[1])
    settings = dict(current["Settings"], **changes)
    status, body = program.api("PUT", "/api/settings", {"Settings": settings, "Revision": current["Revision"]})
    if status != 200:
        raise RuntimeError(f"settings not written: {status} {body!r}")


def changes_to_hidden(reader, keys, presses, on_release):
    """Milliseconds from each press (or release) of Shift to the crosshair gone."""
    times = []
    for _ in range(presses):
        if on_release:
            keys.set("Shift_L", True)
            wait_centre(reader, True)
        else:
            wait_centre(reader, True)
        time.sleep(0.05 + random.random() * 0.016)
        began = time.monotonic()
        keys.set("Shift_L", not on_release)
        times.append((wait_centre(reader, False) - began) * 1000)
        if not on_release:
            keys.set("Shift_L", False)
    return times


def idle_cpu(program, seconds):
    time.sleep(1)
    before = cpu_seconds(program.process.pid)
    time.sleep(seconds)
    return (cpu_seconds(program.process.pid) - before) * 100 / seconds


def main():
    def own(parser):
        parser.add_argument("--presses", type=int, default=40)
        parser.add_argument("--idle", type=int, default=10)
    args = program_arguments(own)
    world = World(args)
    reader = None
    rows = []
    try:
        world.start_game()
        reader = PixelReader(world.display)
        program = Veltrane(world)
        try:
            program.wait_editor()
            keys = Keys(reader)
            put_settings(program, Aim="hide", AimDevice="key", AimKey="Shift")
            pressed = changes_to_hidden(reader, keys, args.presses, False)
            put_settings(program, Aim="show")
            released = changes_to_hidden(reader, keys, args.presses, True)
            put_settings(program, Aim="hide")
            key_cpu = idle_cpu(program, args.idle)
            put_settings(program, AimDevice="pad")
            pad_cpu = idle_cpu(program, args.idle)
            put_settings(program, Aim="")
            off_cpu = idle_cpu(program, args.idle)
        finally:
            program.stop()
    finally:
        if reader:
            reader.close()
        world.close()
    for name, times in (("key press -> hidden (Aim \"hide\")", pressed), ("key release -> hidden (Aim \"show\")", released)):
        rows.append((f"{name}, p50 of {len(times)} (ms)", f"{percentile(times, 50):.1f}"))
        rows.append((f"{name}, p90 of {len(times)} (ms)", f"{percentile(times, 90):.1f}"))
        rows.append((f"{name}, worst of {len(times)} (ms)", f"{max(times):.1f}"))
    rows.append((f"CPU over {args.idle} s, key polled, nothing pressed (% of one core)", f"{key_cpu:.2f}"))
    rows.append((f"CPU over {args.idle} s, controller chosen, none plugged in (% of one core)", f"{pad_cpu:.2f}"))
    rows.append((f"CPU over {args.idle} s, aiming off (% of one core)", f"{off_cpu:.2f}"))
    width = max(len(name) for name, _ in rows)
    print(f"| {'figure (Xvfb + xcompmgr)'.ljust(width)} | value |")
    print(f"|{'-' * (width + 2)}|-------|")
    for name, value in rows:
        print(f"| {name.ljust(width)} | {value} |")


if __name__ == "__main__":
    main()
