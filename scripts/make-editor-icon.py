#!/usr/bin/env python3
"""Draws editor/icon.png: a pale green rounded square with dark green corner
brackets around a small diamond with a dot, 96 x 96 RGBA.

Only the standard library (zlib, struct) so it runs anywhere Python does.
Shapes are signed-distance tests sampled 4 x 4 per pixel for smooth edges.
Usage: scripts/make-editor-icon.py [output path]
"""
import math
import struct
import sys
import zlib

SIZE = 96
SAMPLES = 4
PALE = (206, 244, 198)
DARK = (21, 72, 50)


def rounded_square(x, y, lo, hi, radius):
    """True when (x, y) lies inside the square [lo, hi]^2 with rounded corners."""
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def segment_distance(x, y, ax, ay, bx, by):
    """Distance from (x, y) to the segment a-b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def brackets(x, y):
    """True on one of the four L-shaped corner brackets (round caps)."""
    lo, hi, arm, half = 22.0, 74.0, 15.0, 3.4
    for sx in (lo, hi):
        for sy in (lo, hi):
            ex = sx + (arm if sx == lo else -arm)
            ey = sy + (arm if sy == lo else -arm)
            if segment_distance(x, y, sx, sy, ex, sy) <= half or segment_distance(x, y, sx, sy, sx, ey) <= half:
                return True
    return False


def diamond_ring(x, y):
    """True on the outline of the centre diamond."""
    d = abs(x - 48) + abs(y - 48)
    return 11.0 <= d <= 16.0


def dot(x, y):
    """True inside the centre dot."""
    return (x - 48) ** 2 + (y - 48) ** 2 <= 3.6 ** 2


def pixel(px, py):
    """Averages the subsamples of one pixel into straight RGBA."""
    cover = ink = 0
    for i in range(SAMPLES):
        for j in range(SAMPLES):
            x = px + (i + 0.5) / SAMPLES
            y = py + (j + 0.5) / SAMPLES
            if rounded_square(x, y, 2.0, 94.0, 22.0):
                cover += 1
                if brackets(x, y) or diamond_ring(x, y) or dot(x, y):
                    ink += 1
    total = SAMPLES * SAMPLES
    if cover == 0:
        return (0, 0, 0, 0)
    mix = ink / cover
    rgb = tuple(round(p + (d - p) * mix) for p, d in zip(PALE, DARK))
    return rgb + (round(255 * cover / total),)


def png(width, height, rows):
    """Encodes RGBA rows as a PNG file (filter 0 on every row)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "editor/icon.png"
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
