#!/usr/bin/env python3
"""Reads one pixel of an X display's root window every half millisecond and prints each change
as "NANOSECONDS R G B" (CLOCK_MONOTONIC at the start of the read that saw it, the clock Node's
process.hrtime reads too), flushed line by line, until its standard input closes.

    bench/centre_watch.py DISPLAY X Y

Standard library only (libX11 through ctypes, bench/live_latency.py's reader). Used by
bench/key_latency.mjs.
"""
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from live_latency import PixelReader  # noqa: E402


def main():
    display, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    reader = PixelReader(display)
    ended = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), ended.set()), daemon=True).start()
    last = None
    try:
        while not ended.is_set():
            started = time.monotonic_ns()
            pixel = reader.at(x, y)
            time.sleep(0.0005)  # leaves the two cores to the program, the browser and Wine
            if pixel != last and pixel is not None:
                last = pixel
                print(started, *pixel, flush=True)
    finally:
        reader.close()


if __name__ == "__main__":
    main()
