#!/usr/bin/env python3
"""How long a new frame in reticle.bin takes to reach the screen through Veltrane.GameBar.exe
under Wine + Xvfb.

Runs each given build of the widget, activated as Game Bar's widget "Reticle", on a private
display and writes frames the way Veltrane.exe does (a temporary file renamed into place),
each in one opaque colour, alternating, at random moments so that the widget's 200 ms
timer is met at every phase. Each frame is timed from the rename to the start of the first
one-pixel read (XGetImage) at the screen centre that shows its colour. Two roads:

  frame       one frame replaces the last;
  same tick   a frame, and once it shows, a second one with its size and last-write time,
              as NTFS's 1-15.6 ms clock gives two writes within one tick after the widget
              looked in between; timed to the second one's colour.

    bench/gamebar_latency.py --exe before=OLD/Veltrane.GameBar.exe --exe after=build/windows/gamebar/Veltrane.GameBar.exe
                             [--frames 40] [--work DIR]

Standard library only. Prints one table: per build and road, the frames seen, the median,
90th percentile and largest time, and the frames not seen within TIMEOUT.
"""
import argparse
import glob
import os
import random
import statistics
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "gamebar"))
from live_latency import PixelReader, percentile  # noqa: E402
from wine_smoke import SCREEN_H, SCREEN_W, start_xvfb, stop, wait_for  # noqa: E402

SIDE = 40
TIMEOUT = 2.0  # a frame not on screen by then counts as lost
COLOURS = ((255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0))


def solid_frame(rgb):
    r, g, b = rgb
    return b"PXL1" + struct.pack("<II", SIDE, SIDE) + bytes((b, g, r, 255)) * (SIDE * SIDE)


class Widget:
    """One run of the widget exe, and the frame file it shows."""

    def __init__(self, exe, env):
        self.process = subprocess.Popen(["wine", exe, "ms-gamebarwidget://activate", "--extension", "Reticle",
                                         "--launch"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pattern = os.path.join(env["WINEPREFIX"], "drive_c", "users", "*", "AppData", "Local", "Packages",
                               "Veltrane.GameBar_*", "LocalState")
        folder = wait_for("the LocalState folder", lambda: glob.glob(pattern), timeout=60)[0]
        self.path = os.path.join(folder, "reticle.bin")
        self.temporary = os.path.join(folder, "reticle-1.tmp")

    def replace(self, rgb, same_tick_as=None):
        """Writes a frame into place; the moment of the rename."""
        with open(self.temporary, "wb") as out:
            out.write(solid_frame(rgb))
        if same_tick_as:
            os.utime(self.temporary, ns=(same_tick_as.st_atime_ns, same_tick_as.st_mtime_ns))
        os.replace(self.temporary, self.path)
        return time.perf_counter()


def seen_after(reader, rgb, started):
    while True:
        before = time.perf_counter()
        if reader.at(SCREEN_W // 2, SCREEN_H // 2) == rgb:
            return before - started
        if before - started > TIMEOUT:
            return None


def one_frame(widget, reader, i):
    rgb = COLOURS[i % len(COLOURS)]
    return seen_after(reader, rgb, widget.replace(rgb))


def same_tick(widget, reader, i):
    first, second = COLOURS[i % len(COLOURS)], COLOURS[(i + 1) % len(COLOURS)]
    if seen_after(reader, first, widget.replace(first)) is None:
        return None
    shown = os.stat(widget.path)
    return seen_after(reader, second, widget.replace(second, same_tick_as=shown))


def measure(exe, env, reader, frames):
    widget = Widget(exe, env)
    try:
        widget.replace((255, 255, 255))
        wait_for("the first frame", lambda: reader.at(SCREEN_W // 2, SCREEN_H // 2) == (255, 255, 255), timeout=30)
        results = {}
        for road in (one_frame, same_tick):
            took = []
            for i in range(frames):
                time.sleep(random.uniform(0.05, 0.25))
                took.append(road(widget, reader, i))
                if took[-1] is None:
                    # Back to a known picture before the next frame.
                    widget.replace((255, 255, 255))
                    wait_for("a fresh frame", lambda: reader.at(SCREEN_W // 2, SCREEN_H // 2) == (255, 255, 255))
            results[road.__name__] = took
        return results
    finally:
        stop(widget.process)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", action="append", required=True, help="NAME=PATH of a build of the widget")
    parser.add_argument("--frames", type=int, default=40)
    parser.add_argument("--work", default="/tmp/veltrane-gamebar-latency")
    args = parser.parse_args()
    env = dict(os.environ, WINEPREFIX=os.path.abspath(os.path.join(args.work, "wine")), WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=")
    os.makedirs(args.work, exist_ok=True)
    xvfb, env["DISPLAY"] = start_xvfb()
    reader = None
    try:
        if not os.path.isdir(env["WINEPREFIX"]):
            subprocess.run(["wine", "wineboot", "-i"], env=env, check=True, timeout=300,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        reader = PixelReader(env["DISPLAY"])
        rows = []
        for named in args.exe:
            name, exe = named.split("=", 1)
            for road, took in measure(os.path.abspath(exe), env, reader, args.frames).items():
                rows.append((f"{name}: {road.replace('_', ' ')}", [t for t in took if t is not None], took.count(None)))
        print(f"{'build: road':<28} {'seen':>5} {'median ms':>10} {'p90 ms':>8} {'max ms':>8} {'lost':>5}")
        for name, seen, lost in rows:
            if not seen:
                print(f"{name:<28} {0:>5} {'-':>10} {'-':>8} {'-':>8} {lost:>5}")
                continue
            print(f"{name:<28} {len(seen):>5} {statistics.median(seen) * 1000:>10.2f} "
                  f"{percentile(seen, 0.9) * 1000:>8.2f} {max(seen) * 1000:>8.2f} {lost:>5}")
    finally:
        if reader:
            reader.close()
        stop(xvfb)


if __name__ == "__main__":
    main()
