#!/usr/bin/env python3
"""How fast aiming with another profile switches the Linux program's crosshair, on a private
Xvfb with xcompmgr (the World of tests/linux/linux_e2e.py), beside hiding for the same press:

  press -> hidden        Aim "hide" on the right button: from the press of button 3 (XTest on
                         the reader's own connection) to the first read of the centre pixel that
                         shows the stand-in game's pattern again
  press -> other shown   Aim "profile" with "Вектор" (a cross) over the everyday dot: from the
                         press to the first read of a pixel on the cross's arm, outside the dot,
                         that leaves the pattern
  release -> everyday    from the release to the first read that shows the pattern there again

Each press comes after a random pause, so the presses fall at every phase of the 8 ms poll;
the pixel is read with XGetImage, polled without pause (one read's cost is in
bench/linux_figures.py's table), and the compositor's repaint is inside each figure.

    bench/aim_profile_latency.py [--exe build/native/linux/veltrane]
                                 [--stand-in build/native/tests/linux/x_stand_in] [--presses 50]

Standard library only. Prints a table of p50, p90 and worst per figure.
"""
import random
import sys
import time

from linux_figures import Buttons, percentile, program_arguments  # noqa: E402  (puts tests/linux on the path)
from linux_e2e import SCREEN_H, SCREEN_W, Veltrane, World, pattern_at  # noqa: E402
from live_latency import PixelReader  # noqa: E402

AIM_PROFILE = "Вектор"


def wait_pixel(reader, x, y, lit, timeout=5):
    """Polls (x, y) without pause until it leaves the pattern (lit) or shows it again."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if (reader.at(x, y) != pattern_at(x, y)) == lit:
            return time.monotonic()
    raise RuntimeError(f"{x},{y} never " + ("lit" if lit else "went back to the pattern"))


def lit_only_in(aim, everyday):
    """A screen offset from the centre where the aim frame is opaque and the everyday frame,
    centred the same way, is clear or absent."""
    (aw, ah, apx), (ew, eh, epx) = aim, everyday
    for y in range(ah):
        for x in range(aw):
            if apx[(y * aw + x) * 4 + 3] < 250:
                continue
            dx, dy = x - aw // 2, y - ah // 2
            ex, ey = dx + ew // 2, dy + eh // 2
            if not (0 <= ex < ew and 0 <= ey < eh) or epx[(ey * ew + ex) * 4 + 3] == 0:
                if abs(dx) + abs(dy) > 4:  # clear of the dot's soft edge
                    return dx, dy
    raise RuntimeError("the two profiles cover the same pixels")


def set_aim(program, **fields):
    program.put_settings(lambda s: s.update(AimButton="right", **fields))


def presses(reader, buttons, count, x, y, lit_when_held):
    """Milliseconds from each press to (x, y) changing, and from each release to it changing back."""
    pressed, released = [], []
    for _ in range(count):
        time.sleep(0.05 + random.random() * 0.016)
        began = time.monotonic()
        buttons.set(3, True)
        pressed.append((wait_pixel(reader, x, y, lit_when_held) - began) * 1000)
        time.sleep(0.02)
        began = time.monotonic()
        buttons.set(3, False)
        released.append((wait_pixel(reader, x, y, not lit_when_held) - began) * 1000)
    return pressed, released


def main():
    args = program_arguments(lambda parser: parser.add_argument("--presses", type=int, default=50))
    world = World(args)
    reader = None
    program = None
    try:
        world.start_game()
        reader = PixelReader(world.display)
        program = Veltrane(world)
        program.wait_editor()
        state = program.state()["State"]
        names = [p["Name"] for p in state["Profiles"]]
        aim = program.frame(names.index(AIM_PROFILE))
        dx, dy = lit_only_in(aim, program.frame())
        cx, cy = SCREEN_W // 2, SCREEN_H // 2
        buttons = Buttons(reader)

        set_aim(program, Aim="hide")
        wait_pixel(reader, cx, cy, True)
        hidden, shown_again = presses(reader, buttons, args.presses, cx, cy, False)

        set_aim(program, Aim="profile", AimProfile=AIM_PROFILE)
        time.sleep(0.5)  # the frame for the press is rendered after the settings' refresh
        other, everyday = presses(reader, buttons, args.presses, cx + dx, cy + dy, True)
    finally:
        if program:
            program.stop()
        if reader:
            reader.close()
        world.close()

    rows = [("press -> hidden", hidden), ("release -> shown", shown_again),
            ("press -> other profile shown", other), ("release -> everyday profile", everyday)]
    print(f"| figure ({args.presses} presses, ms) | p50 | p90 | worst |")
    print("|---|---|---|---|")
    for name, values in rows:
        print(f"| {name} | {percentile(values, 50):.1f} | {percentile(values, 90):.1f} | {max(values):.1f} |")


if __name__ == "__main__":
    sys.exit(main())
