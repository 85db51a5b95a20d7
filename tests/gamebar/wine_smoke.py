#!/usr/bin/env python3
"""Veltrane.GameBar.exe under Wine on a private Xvfb screen.

Activated as the widget "Reticle", the program must show the frame file's pixels on the
screen one to one, with the window centred on its monitor, show a second frame renamed into
place with the same size and last-write time, and clear it once the file is deleted. A plain launch must show its instruction window; an activation of another widget
must end at once. The widget window lets a click at its centre through to what lies beneath,
while the instruction window takes it; its hint carries the click-through advice only while
Game Bar's click-through is off. Usage: wine_smoke.py EXE WORK_DIR WINDOW_AT_EXE DESKTOP_ANCHOR_EXE
(the last keeps the Wine desktop open between the starts: tests/shell/wine_e2e.py's DesktopAnchor).
"""
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shell"))
from wine_e2e import DesktopAnchor  # noqa: E402

SCREEN_W, SCREEN_H = 1280, 1024
FRAME_SIDE = 40


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


FIRST_BLUE, SECOND_BLUE = 200, 120


def frame_colour(x, y, blue=FIRST_BLUE):
    """Straight RGBA of the test frame; a transparent corner and opaque unique colours."""
    if x < 4 and y < 4:
        return (0, 0, 0, 0)
    return (60 + 4 * x, 60 + 4 * y, blue, 255)


def frame_file(blue=FIRST_BLUE):
    data = bytearray(b"PXL1" + struct.pack("<II", FRAME_SIDE, FRAME_SIDE))
    for y in range(FRAME_SIDE):
        for x in range(FRAME_SIDE):
            r, g, b, a = frame_colour(x, y, blue)
            # Blue, green, red premultiplied by alpha, then alpha.
            data += bytes(((b * a + 127) // 255, (g * a + 127) // 255, (r * a + 127) // 255, a))
    return bytes(data)


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        fail("Xvfb did not start")
    return xvfb, ":" + number


def screenshot(env, folder):
    png = os.path.join(folder, "shot.png")
    subprocess.run(["import", "-window", "root", png], env=env, check=True, timeout=60)
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True, capture_output=True, timeout=60).stdout
    if len(raw) != SCREEN_W * SCREEN_H * 3:
        fail(f"screenshot has {len(raw)} bytes")
    return raw


def find_frame(raw, blue=FIRST_BLUE):
    """Screen position of the frame's top-left pixel if every opaque pixel is there 1:1."""
    anchor_x, anchor_y = 10, 10
    r, g, b, _ = frame_colour(anchor_x, anchor_y, blue)
    start = 0
    while True:
        at = raw.find(bytes((r, g, b)), start)
        if at < 0:
            return None
        start = at + 1
        if at % 3:
            continue
        left, top = (at // 3) % SCREEN_W - anchor_x, (at // 3) // SCREEN_W - anchor_y
        if left < 0 or top < 0 or left + FRAME_SIDE > SCREEN_W or top + FRAME_SIDE > SCREEN_H:
            continue
        if all(raw[((top + y) * SCREEN_W + left + x) * 3:((top + y) * SCREEN_W + left + x) * 3 + 3] == bytes(frame_colour(x, y, blue)[:3])
               for y in range(FRAME_SIDE) for x in range(FRAME_SIDE) if frame_colour(x, y)[3] == 255):
            return left, top


def wait_for(what, predicate, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        result = predicate()
        if result:
            return result
        time.sleep(0.3)
    fail("timed out waiting for " + what)


WIDGET_CLASS = "Veltrane_GameBar_Widget_v1"
# The widget window (560 × 608 view pixels at 96 dpi) is centred; its hint sits at its bottom
# edge, below the frame.
HINT_BAND = (SCREEN_H // 2 + 100, SCREEN_H // 2 + 304, SCREEN_W // 2 - 280, SCREEN_W // 2 + 280)


def hint_rows(raw):
    """How many screen rows of the hint band hold the hint's near-white ink."""
    top, bottom, left, right = HINT_BAND
    rows = 0
    for y in range(top, bottom):
        line = raw[(y * SCREEN_W + left) * 3:(y * SCREEN_W + right) * 3]
        if any(line[i] >= 150 and line[i + 1] >= 200 and line[i + 2] >= 150 for i in range(0, len(line), 3)):
            rows += 1
    return rows


def window_at(env, helper, x, y):
    """The class of the top-level window that a click at (x, y) reaches."""
    found = subprocess.run(["wine", helper, str(x), str(y)], env=env, timeout=120, capture_output=True, text=True)
    return found.stdout.strip() if found.returncode == 0 else f"(none, exit {found.returncode})"


def stop(process):
    if process.poll() is None:
        process.kill()
        process.wait(timeout=30)


def main():
    exe, work, helper, anchor_exe = sys.argv[1:5]
    env = dict(os.environ)
    env["WINEPREFIX"] = os.path.abspath(os.path.join(work, "wine-gamebar-smoke"))
    env["WINEDEBUG"] = "-all"
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
    xvfb, display = start_xvfb()
    env["DISPLAY"] = display
    shots = tempfile.mkdtemp(prefix="gamebar-smoke-")
    widget = anchor = None
    try:
        if not os.path.isdir(env["WINEPREFIX"]):
            # A copy of the run's booted prefix when ctest names one, else booted here.
            script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "wine-prefix.sh")
            subprocess.run([script, env["WINEPREFIX"]], env=env, check=True, timeout=300)
        # Every start below comes within a second of the last one's end.
        anchor = DesktopAnchor(anchor_exe, env, shots)

        # Another widget's activation builds nothing and ends the process.
        other = subprocess.run(["wine", exe, "ms-gamebarwidget://activate", "--extension", "Other", "--launch"],
                               env=env, timeout=120, capture_output=True)
        if other.returncode != 0:
            fail(f"activation of another widget exited with {other.returncode}")

        widget = subprocess.Popen(["wine", exe, "ms-gamebarwidget://activate", "--extension", "Reticle", "--launch"],
                                  env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pattern = os.path.join(env["WINEPREFIX"], "drive_c", "users", "*", "AppData", "Local", "Packages",
                               "Veltrane.GameBar_*", "LocalState")
        local_state = wait_for("the LocalState folder", lambda: glob.glob(pattern), timeout=60)[0]
        frame_path = os.path.join(local_state, "reticle.bin")
        temporary = os.path.join(local_state, "reticle-1.tmp")

        def replace_frame(blue):
            with open(temporary, "wb") as out:
                out.write(frame_file(blue))
            os.replace(temporary, frame_path)

        replace_frame(FIRST_BLUE)

        left, top = wait_for("the frame on screen", lambda: find_frame(screenshot(env, shots)))
        print(f"frame found 1:1 at {left},{top}")
        # The window was centred on its monitor: the frame's aim point is the screen's centre.
        if (left + FRAME_SIDE // 2, top + FRAME_SIDE // 2) != (SCREEN_W // 2, SCREEN_H // 2):
            fail(f"frame centre {left + FRAME_SIDE // 2},{top + FRAME_SIDE // 2} is not the screen centre")

        # The view takes no pointer input: a click on the crosshair reaches the game beneath.
        under = window_at(env, helper, SCREEN_W // 2, SCREEN_H // 2)
        if under == WIDGET_CLASS:
            fail("a click at the screen centre reaches the widget window, not the window beneath")
        print(f"a click at the centre passes the widget to {under}")

        # NTFS keeps last-write times on a clock of 1 to 15.6 ms: the next frame may carry the
        # same time as this one, and has the same size.
        shown = os.stat(frame_path)
        replace_frame(SECOND_BLUE)
        os.utime(frame_path, ns=(shown.st_atime_ns, shown.st_mtime_ns))
        if os.stat(frame_path).st_size != shown.st_size:
            fail("the second frame differs in size")
        at = wait_for("the second frame, written within the same time tick",
                      lambda: find_frame(screenshot(env, shots), SECOND_BLUE))
        if at != (left, top):
            fail(f"second frame at {at}, first at {left},{top}")
        print("second frame with the same size and time shown in place of the first")

        os.remove(frame_path)
        wait_for("the frame to be cleared", lambda: find_frame(screenshot(env, shots), SECOND_BLUE) is None)
        print("frame cleared after the file was deleted")
        if widget.poll() is not None:
            fail(f"widget exited early with {widget.returncode}")
        without = wait_for("the hint", lambda: hint_rows(screenshot(env, shots)))
        stop(widget)

        # With Game Bar's click-through on, the advice to turn it on is left out: fewer lines.
        widget = subprocess.Popen(["wine", exe, "ms-gamebarwidget://activate", "--extension", "Reticle", "--launch",
                                   "--click-through"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shown = wait_for(f"the hint with click-through on to take fewer than the {without} rows it takes without",
                         lambda: 0 < (rows := hint_rows(screenshot(env, shots))) < without and rows)
        print(f"hint: {without} rows with click-through off, {shown} with it on")
        stop(widget)

        # A plain launch shows the instruction window on its white backdrop.
        plain = subprocess.Popen(["wine", exe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        widget = plain

        def white_window():
            raw = screenshot(env, shots)
            centre = ((SCREEN_H // 2) * SCREEN_W + SCREEN_W // 2) * 3
            row = raw[centre - 200 * 3:centre + 200 * 3]
            return row.count(b"\xff") > len(row) * 0.6
        wait_for("the instruction window", white_window)
        print("plain launch shows the instruction window")
        # The instruction window is an ordinary one and takes the click.
        under = window_at(env, helper, SCREEN_W // 2, SCREEN_H // 2)
        if under != WIDGET_CLASS:
            fail(f"a click on the instruction window reaches {under}")
    finally:
        if widget:
            stop(widget)
        anchored = anchor.end() if anchor else True
        stop(xvfb)
        shutil.rmtree(shots, ignore_errors=True)
    if not anchored:
        fail("the desktop closed during the run, or desktop_anchor.exe did not end with 0 when asked")
    print("PASS")


if __name__ == "__main__":
    main()
