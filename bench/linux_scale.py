#!/usr/bin/env python3
"""What a 1 px crosshair line becomes under XWayland at fractional output scales, on headless
sway and KWin (the Desktop of tests/linux/compositors/desktops_e2e.py; run as root).

The profile: one arm to the right, 20 px long and --width px wide (1 unless told), white, opaque, nothing else, over
the stand-in game's blue pattern. Read through each compositor's own capture at the output's
pixels: the column 10 logical pixels right of the centre, across the arm. sway's output is
1280 x 720 output pixels, KWin's 1280 x 720 logical ones (so 1600 x 900 at 125 %). Printed per case: how
many output rows the line touches (any change over the pattern), how many are at full strength
(at least 95 % of the way to white), and the strength of each touched row, so "sharp" is one
or more full rows and nothing between.

    bench/linux_scale.py [--exe build/native/linux/veltrane]
                         [--stand-in build/native/tests/linux/x_stand_in] [--width 1]
                         [--cases sway-1.25-1,kwin-1.5-1.5]

Standard library only (python3-dbus for KWin's capture). Prints a table.
"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "linux"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "linux", "compositors"))
sys.path.insert(0, HERE)
from desktops_e2e import Desktop  # noqa: E402
from linux_figures import program_arguments  # noqa: E402
from linux_e2e import PATTERN, SCREEN_H, SCREEN_W, Veltrane  # noqa: E402
from wine_e2e import wait_for  # noqa: E402

# (compositor, output scale, XWayland's own scale: KWin's "apply scaling themselves", which
# runs XWayland at the output's pixels; 1 leaves KWin to stretch X windows as sway does).
CASES = [("sway", 1, 1), ("sway", 1.25, 1), ("sway", 1.5, 1),
         ("kwin", 1, 1), ("kwin", 1.25, 1), ("kwin", 1.5, 1), ("kwin", 1.25, 1.25), ("kwin", 1.5, 1.5)]


def arm_of(width):
    return lambda state: one_arm(state, width)


def one_arm(state, width):
    profile = state["Profiles"][state["Active"]]
    profile.update(Color="#FFFFFF", Outline=0, Opacity=100, Angle=0, ImageID="")
    profile["Dot"]["On"] = False
    profile["Ring"]["On"] = False
    for index, arm in enumerate(profile["Arms"]):
        arm.update(On=index == 1, Length=20, Width=width, Gap=0)


def strength(pixel):
    """0 over the pattern, 1 at white, from the red channel (40 in the pattern)."""
    return (pixel[0] - PATTERN[0]) / (255 - PATTERN[0])


def across(capture, logical_width):
    """The strengths of the output rows the arm touches, top to bottom, in the column 10
    logical pixels right of the centre (on the pattern, between its stripes, at every scale)."""
    column = round(capture.width / 2 + 10 * capture.width / logical_width)
    mid = capture.height // 2
    values = [strength(capture.at(column, y)) for y in range(mid - 8, mid + 8)]
    return [round(v, 2) for v in values if v > 0.03]


def measure(args, kind, scale, x_scale):
    world = Desktop(args, kind, scale, x_scale)
    try:
        world.start_game()
        program = Veltrane(world)
        program.wait_editor()
        program.put_state(arm_of(args.width))
        # sway's output is 1280 x 720 output pixels; KWin's is 1280 x 720 logical ones.
        logical = SCREEN_W / scale if kind == "sway" else SCREEN_W
        wait_for(lambda: across(world.capture(), logical), 8, 0.3)
        time.sleep(0.5)  # the compositor's next frame after the change
        capture = world.capture()
        program.stop()
        touched = across(capture, logical)
        if args.keep:
            name = os.path.join("/tmp", f"scale-{kind}-{scale}-{x_scale}.ppm")
            with open(name, "wb") as f:
                f.write(b"P6\n%d %d\n255\n" % (capture.width, capture.height) + capture.pixels)
        return capture.width, capture.height, touched
    finally:
        world.close()


def main():
    def own(parser):
        parser.add_argument("--width", type=int, default=1, help="the arm's width in pixels")
        parser.add_argument("--cases", help="comma-separated compositor-scale-xscale, e.g. kwin-1.25-1")
    args = program_arguments(own)
    cases = [c for c in CASES if not args.cases or f"{c[0]}-{c[1]}-{c[2]}" in args.cases.split(",")]
    print(f"{'compositor':<10} {'scale':>5} {'X scale':>7} {'capture':>9} {'rows':>4} {'full':>4}  strengths")
    for kind, scale, x_scale in cases:
        width, height, touched = measure(args, kind, scale, x_scale)
        full = sum(1 for v in touched if v >= 0.95)
        print(f"{kind:<10} {scale:>5} {x_scale:>7} {f'{width}x{height}':>9} {len(touched):>4} {full:>4}  {touched}")


if __name__ == "__main__":
    main()
