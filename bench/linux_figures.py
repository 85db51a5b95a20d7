#!/usr/bin/env python3
"""The Linux program's figures on a private Xvfb with xcompmgr (the World of
tests/linux/linux_e2e.py), measured in one run:

  start -> crosshair   from the spawn of veltrane to the first read of the screen centre that
                       no longer shows the stand-in game's pattern; the centre pixel is read
                       with XGetImage (libX11 through ctypes, bench/live_latency.py's reader),
                       polled without pause; median and worst of --starts starts
  idle RSS             VmRSS from /proc/<pid>/status after --idle seconds with the crosshair
                       shown and nothing changing
  idle CPU             utime + stime from /proc/<pid>/stat over those seconds

    bench/linux_figures.py [--exe build/native/linux/veltrane]
                           [--stand-in build/native/tests/linux/x_stand_in] [--starts 10] [--idle 10]

Standard library only. Prints a table.
"""
import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "linux"))
sys.path.insert(0, HERE)
from linux_e2e import SCREEN_H, SCREEN_W, Veltrane, World, pattern_at  # noqa: E402
from live_latency import PixelReader  # noqa: E402


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of stat(5); fields[0] here is field 3.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", default=os.path.join(HERE, "..", "build", "native", "linux", "veltrane"))
    parser.add_argument("--stand-in", default=os.path.join(HERE, "..", "build", "native", "tests", "linux",
                                                           "x_stand_in"))
    parser.add_argument("--starts", type=int, default=10)
    parser.add_argument("--idle", type=int, default=10)
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    args.exe = os.path.abspath(args.exe)
    args.stand_in = os.path.abspath(args.stand_in)
    world = World(args)
    reader = None
    try:
        world.start_game()
        reader = PixelReader(world.display)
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
        cpu_before = cpu_seconds(pid)
        time.sleep(args.idle)
        cpu = cpu_seconds(pid) - cpu_before
        rss = resident_kib(pid)
        program.stop()

        rows = [
            (f"start -> crosshair on screen, median of {len(starts)} (ms)", f"{statistics.median(starts):.0f}"),
            (f"start -> crosshair on screen, worst of {len(starts)} (ms)", f"{max(starts):.0f}"),
            ("one read of the centre pixel (ms, median)", f"{statistics.median(read_cost):.2f}"),
            ("idle resident memory (MiB)", f"{rss / 1024:.1f}"),
            (f"idle CPU over {args.idle} s (ms)", f"{cpu * 1000:.0f}"),
            (f"idle CPU over {args.idle} s (% of one core)", f"{cpu * 100 / args.idle:.2f}"),
        ]
        width = max(len(name) for name, _ in rows)
        print(f"{'figure'.ljust(width)}  value")
        for name, value in rows:
            print(f"{name.ljust(width)}  {value}")
    finally:
        if reader:
            reader.close()
        world.close()


if __name__ == "__main__":
    main()
