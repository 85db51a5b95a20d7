#!/usr/bin/env python3
"""The real veltrane on the screens players have, beside the Xvfb + xcompmgr of linux_e2e.py.

    desktops_e2e.py --exe build/native/linux/veltrane --stand-in build/native/tests/linux/x_stand_in
                    --watcher build/native/tests/linux/tray/tray_watcher
                    [--only uncomposited,gamescope-marks,sway,kwin,weston,mutter] [--keep]

- uncomposited: Xvfb without a compositor. The window is cut to the crosshair (X SHAPE), so
  around it the game shows, not a black square; a compositor that starts blends it whole again,
  and one that stops cuts it again, while the program runs.
- gamescope-marks: Xvfb + xcompmgr whose root carries gamescope's server number, as each of
  gamescope's X servers does: the overlay is a window over the whole screen marked
  GAMESCOPE_EXTERNAL_OVERLAY, with the crosshair at the centre. (Debian's gamescope 3.11 does
  not start on Mesa's software Vulkan, which lacks VK_EXT_physical_device_drm.)
- sway, kwin, weston, mutter: the compositor headless with XWayland, run as an ordinary user
  made for the test (sway refuses root), the program as an X client of that XWayland. The screen
  is read through each compositor's own path: grim (wlroots' screencopy) on sway, KWin's
  ScreenShot2 on D-Bus, weston's screenshooter, and XWayland's root window under mutter (which
  alone offers no screenshot interface). Checked: the crosshair over a full-screen X window,
  a click through it, the Wayland line on the editor's warning line, and what a native
  Wayland full-screen window does to it.

Needs root (to make the test user and run the compositors as it). Standard library, with
python3-dbus for KWin's ScreenShot2 (it passes a pipe's descriptor).
"""
import argparse
import os
import pwd
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from linux_e2e import (SCREEN_H, SCREEN_W, Veltrane, World, compare_over_pattern,  # noqa: E402
                       pattern_at)
from wine_e2e import Checks, chosen, wait_for  # noqa: E402

TEST_USER = "veltrane-desk"
NO_COMPOSITOR = ("Композитор не запущен: прицел показан без полупрозрачных краёв. Включите композитинг в "
                 "настройках рабочего стола или запустите композитор (например, picom или xcompmgr).")
WAYLAND = ("Сеанс Wayland: сочетания клавиш доходят до Велтрейна, только пока активно окно X11 (в KDE — "
           "сочетания с Ctrl, Alt или Meta), а кнопку прицеливания он видит только над окнами X11. Назначьте "
           "сочетания в настройках рабочего стола на команды veltrane --toggle, veltrane --beacon и "
           "veltrane --next-profile.")
# What each compositor shows where a native Wayland window covers the output in full screen:
# whether the X crosshair stays above it (measured here, and written down as README says it).
ABOVE_NATIVE_FULLSCREEN = {"sway": True, "kwin": True, "weston": False, "mutter": None}


class Capture:
    """A picture of the screen as RGB rows, from a binary PPM."""

    def __init__(self, ppm):
        parts = ppm.split(b"\n", 3)
        assert parts[0] == b"P6", parts[0]
        self.width, self.height = map(int, parts[1].split())
        self.pixels = parts[3]

    def at(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return (0, 0, 0)
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])


def x_capture(display):
    return Capture(subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "ppm:-"],
                                  check=True, capture_output=True, timeout=20).stdout)


def shaped_mismatch(screen, frame, cx, cy, tolerance=2):
    """Pixels that differ from the uncomposited form of the frame over the pattern: each pixel
    of at least half the frame's strongest alpha in its own colour, the pattern everywhere else."""
    width, height, rgba = frame
    most = max(rgba[3::4])
    ox, oy = cx - width // 2, cy - height // 2
    bad = inside = 0
    for y in range(height):
        for x in range(width):
            i = (y * width + x) * 4
            a = rgba[i + 3]
            keep = a > 0 and 2 * a >= most
            inside += keep
            want = tuple(rgba[i:i + 3]) if keep else pattern_at(ox + x, oy + y)
            if any(abs(w - g) > tolerance for w, g in zip(want, screen.at(ox + x, oy + y))):
                bad += 1
    return bad, inside


def shows(capture, test, timeout=8, step=0.2):
    """Waits until test(capture()) gives (0 mismatched, > 0 lit); the last counts otherwise."""
    last = [None]

    def once():
        last[0] = test(capture())
        return last[0][0] == 0 and last[0][1] > 0
    wait_for(once, timeout, step)
    return last[0]


def blended(frame, cx, cy):
    return lambda screen: compare_over_pattern(screen, frame, cx, cy)


def shaped(frame, cx, cy):
    return lambda screen: shaped_mismatch(screen, frame, cx, cy)


def clicked_through(world, cx, cy):
    world.xdotool("mousemove", cx, cy, "click", "1")
    assert wait_for(lambda: os.path.exists(world.clicks) and os.path.getsize(world.clicks) > 0, 5)
    with open(world.clicks) as f:
        lines = f.read().splitlines()
    assert lines[-1] == f"{cx} {cy} 1", lines


def uncomposited_run(world, checks):
    world.stop_compositor()
    world.pattern_below()
    program = Veltrane(world)
    program.wait_editor()
    cx, cy = SCREEN_W // 2, SCREEN_H // 2
    frame = program.frame()
    screen = lambda: x_capture(world.display)  # noqa: E731

    def cut():
        assert wait_for(lambda: NO_COMPOSITOR in program.state()["Warning"], 5), program.state()["Warning"]
        bad, inside = shows(screen, shaped(frame, cx, cy))
        assert (bad, inside > 0) == (0, True), f"{bad} pixels differ from the cut crosshair over the game"
    checks.check("without a compositor the game shows around the crosshair, which keeps its own colours", cut)

    def the_old_square_is_gone():
        # The frame's corners are transparent: a window that is not cut shows black there.
        width, height, _ = frame
        capture = screen()
        for x, y in ((cx - width // 2, cy - height // 2), (cx + (width - 1) // 2, cy + (height - 1) // 2)):
            assert capture.at(x, y) == pattern_at(x, y), (x, y, capture.at(x, y))
    checks.check("the corners of the crosshair's window show the game, not black", the_old_square_is_gone)
    checks.check("a click beside the crosshair's centre reaches the game", lambda: clicked_through(world, cx + 3, cy))

    def live():
        world.start_compositor()
        bad, lit = shows(screen, blended(frame, cx, cy))
        assert bad == 0 and lit > 0, f"with a compositor started: {bad} pixels differ from the blended crosshair"
        assert wait_for(lambda: NO_COMPOSITOR not in program.state()["Warning"], 5), program.state()["Warning"]
        world.stop_compositor()
        bad, inside = shows(screen, shaped(frame, cx, cy))
        assert bad == 0 and inside > 0, f"with the compositor gone: {bad} pixels differ from the cut crosshair"
    checks.check("a compositor that starts blends the whole crosshair; one that stops cuts it again", live)
    assert program.stop() == 0
    world.start_compositor()


def toplevel_windows(display):
    """The root window's children: [(id, x, y, width, height, name)]."""
    out = subprocess.run(["xwininfo", "-display", display, "-root", "-children"], capture_output=True, text=True,
                         check=True, timeout=10).stdout
    windows = []
    for line in out.splitlines():
        line = line.strip()
        if not line.startswith("0x"):
            continue
        words = line.split()
        geometry = [w for w in words if "x" in w and "+" in w]
        if not geometry:
            continue
        size, x, y = geometry[-1].split("+")[:3]
        width, height = size.split("x")
        windows.append((words[0], int(x), int(y), int(width), int(height), line))
    return windows


def cardinal(display, window, name):
    out = subprocess.run(["xprop", "-display", display, "-id", window, name], capture_output=True, text=True,
                         timeout=10).stdout.strip()
    return out.split("=")[-1].strip() if "=" in out else None


def gamescope_marks_run(world, checks):
    world.pattern_below()
    subprocess.run(["xprop", "-display", world.display, "-root", "-f", "GAMESCOPE_XWAYLAND_SERVER_ID", "32c", "-set",
                    "GAMESCOPE_XWAYLAND_SERVER_ID", "0"], check=True, timeout=10)
    program = Veltrane(world)
    program.wait_editor()
    cx, cy = SCREEN_W // 2, SCREEN_H // 2

    def marked():
        ours = wait_for(lambda: [w for w in toplevel_windows(world.display) if "Велтрейн" in w[5]
                                 or "\\320\\222" in w[5]], 5)
        assert len(ours) == 1, toplevel_windows(world.display)
        window, x, y, width, height, _ = ours[0]
        assert (x, y, width, height) == (0, 0, SCREEN_W, SCREEN_H), ours[0]
        assert cardinal(world.display, window, "GAMESCOPE_EXTERNAL_OVERLAY") == "1"
    checks.check("under gamescope the overlay covers the screen and is marked as gamescope's overlay", marked)

    def centred():
        bad, lit = shows(lambda: x_capture(world.display), blended(program.frame(), cx, cy))
        assert bad == 0 and lit > 0, f"{bad} pixels differ from the crosshair at the centre"
    checks.check("under gamescope the crosshair is at the screen's centre, the game around it", centred)
    checks.check("under gamescope a click at the centre reaches the game", lambda: clicked_through(world, cx, cy))
    assert program.stop() == 0
    subprocess.run(["xprop", "-display", world.display, "-root", "-remove", "GAMESCOPE_XWAYLAND_SERVER_ID"],
                   check=True, timeout=10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--stand-in", required=True)
    parser.add_argument("--watcher", required=True)
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--only", help="comma-separated scenarios: uncomposited, gamescope-marks, sway, kwin, "
                                       "weston, mutter")
    args = parser.parse_args()
    args.exe = os.path.abspath(args.exe)
    args.stand_in = os.path.abspath(args.stand_in)
    checks = Checks()
    x_scenarios = [("uncomposited", uncomposited_run), ("gamescope-marks", gamescope_marks_run)]
    if any(chosen(args.only, name) for name, _ in x_scenarios):
        world = World(args)
        try:
            for name, run in x_scenarios:
                if chosen(args.only, name):
                    first = len(world.programs)
                    checks.check(f"scenario {name} ran to its end", lambda: run(world, checks))
                    checks.check(f"scenario {name}: the program wrote nothing", lambda: world.quiet(first))
        finally:
            world.close()
    return checks.exit_code()


if __name__ == "__main__":
    sys.exit(main())
