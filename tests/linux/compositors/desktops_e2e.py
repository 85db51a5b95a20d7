#!/usr/bin/env python3
"""The real veltrane on the screens players have, beside the Xvfb + xcompmgr of linux_e2e.py.

    desktops_e2e.py --exe build/native/linux/veltrane --stand-in build/native/tests/linux/x_stand_in
                    --watcher build/native/tests/linux/tray/tray_watcher
                    [--only uncomposited,gamescope-marks,sway,kwin,mutter,weston,sway-editor,kwin-editor]
                    [--keep]

- uncomposited: Xvfb without a compositor. The window is cut to the crosshair (X SHAPE), so
  around it the game shows, not a black square; a compositor that starts blends it whole again,
  and one that stops cuts it again, while the program runs.
- gamescope-marks: Xvfb + xcompmgr whose root carries gamescope's server number, as each of
  gamescope's X servers does: the overlay is a window over the whole screen marked
  GAMESCOPE_EXTERNAL_OVERLAY, with the crosshair at the centre. (Debian's gamescope 3.11 does
  not start on Mesa's software Vulkan, which lacks VK_EXT_physical_device_drm.)
- sway, kwin, mutter, weston: the compositor with XWayland (headless, and weston drawing into
  an Xvfb of its own, as its headless backend has no seat), run as an ordinary user made for
  the test (sway refuses root), the program as an X client of that XWayland. The screen is read
  through each compositor's own path: grim (wlroots' screencopy) on sway, KWin's ScreenShot2 on
  D-Bus, the X server weston draws its output into; mutter alone offers no screenshot interface
  and its XWayland's root window gives no image, so there only the X side is read. Checked: the
  crosshair over a full-screen X window, a click through it, the Wayland line on the editor's
  warning line, `veltrane --toggle` and the program's own grab, and what a native Wayland
  full-screen window does to it.
- sway-editor, kwin-editor: the editor's Linux checks (tests/editor/linux-program.test.mjs, in
  headless Chromium) against the program on that compositor, its screen read as above.

Needs root (to make the test user and run the compositors as it). Standard library, with
python3-dbus for KWin's ScreenShot2 (it passes a pipe's descriptor).
"""
import argparse
import json
import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from linux_e2e import (SCREEN_H, SCREEN_W, Veltrane, World, compare_over_pattern,  # noqa: E402
                       pattern_at, unused_displays)
from wine_e2e import Checks, Screen, chosen, wait_for  # noqa: E402

TEST_USER = "veltrane-desk"
NO_COMPOSITOR = ("Композитор не запущен: прицел показан без полупрозрачных краёв. Включите композитинг в "
                 "настройках рабочего стола или запустите композитор (например, picom или xcompmgr).")
WAYLAND = ("Сеанс Wayland: сочетания клавиш доходят до Велтрейна, только пока активно окно X11 (в KDE — "
           "сочетания с Ctrl, Alt или Meta), а кнопку прицеливания он видит только над окнами X11. Назначьте "
           "сочетания в настройках рабочего стола на команды veltrane --toggle, veltrane --beacon и "
           "veltrane --next-profile.")
# What each compositor shows where a native Wayland window covers the output in full screen:
# whether the X crosshair stays above it (measured here, and written down as README says it).
ABOVE_NATIVE_FULLSCREEN = {"sway": True, "kwin": True, "mutter": None, "weston": False}


class Capture(Screen):
    """A picture of the screen as RGB rows, from a binary PPM (a compositor's own capture)."""

    def __init__(self, ppm):
        # Not Screen's own start, which captures an X root window: the picture is given.
        parts = ppm.split(b"\n", 3)
        assert parts[0] == b"P6", parts[0]
        self.width, self.height = map(int, parts[1].split())
        self.pixels = parts[3]


def x_capture(display):
    return Capture(subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "ppm:-"],
                                  check=True, capture_output=True, timeout=20).stdout)


def frame_on_screen(frame, cx, cy):
    """Each pixel of the frame centred on (cx, cy): (screen x, screen y, (r, g, b), a)."""
    width, height, rgba = frame
    ox, oy = cx - width // 2, cy - height // 2
    for y in range(height):
        for x in range(width):
            i = (y * width + x) * 4
            yield ox + x, oy + y, tuple(rgba[i:i + 3]), rgba[i + 3]


def shaped_mismatch(screen, frame, cx, cy, tolerance=2):
    """Pixels that differ from the uncomposited form of the frame over the pattern: each pixel
    of at least half the frame's strongest alpha in its own colour, the pattern everywhere else."""
    most = max(frame[2][3::4])
    bad = inside = 0
    for x, y, colour, a in frame_on_screen(frame, cx, cy):
        keep = a > 0 and 2 * a >= most
        inside += keep
        want = colour if keep else pattern_at(x, y)
        if any(abs(w - g) > tolerance for w, g in zip(want, screen.at(x, y))):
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
        ours = wait_for(lambda: [w for w in toplevel_windows(world.display) if '("veltrane" "Veltrane")' in w[5]], 5)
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


def test_user():
    """(uid, gid) of the ordinary user the compositors run as, made once for the purpose."""
    assert os.geteuid() == 0, "the compositor scenarios run as root (they make a user and run compositors as it)"
    try:
        entry = pwd.getpwnam(TEST_USER)
    except KeyError:
        subprocess.run(["useradd", "-m", TEST_USER], check=True, timeout=30)
        entry = pwd.getpwnam(TEST_USER)
    return entry.pw_uid, entry.pw_gid


# Each compositor's start, as a script the test user runs in its own runtime folder ($WL). It
# writes the X display (and X authority file) its XWayland's clients get to $WL/display.
LAUNCHERS = {
    "sway": """printf 'output HEADLESS-1 resolution {w}x{h} scale {scale}\\nxwayland enable\\n' > "$WL/sway.conf"
export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
exec sway -c "$WL/sway.conf"
""",
    "kwin": """echo "$DBUS_SESSION_BUS_ADDRESS" > "$WL/bus"
export KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1
mkdir -p "$WL/.config"
printf '[Xwayland]\\nScale={x_scale}\\n' > "$WL/.config/kwinrc"
exec "$WL/kwin/kwin_wayland" --virtual --xwayland --width {w} --height {h} --scale {scale} --socket wayland-test \\
  "sh -c 'echo \\$DISPLAY > $WL/display; exec sleep 100000'"
""",
    "mutter": """echo "$DBUS_SESSION_BUS_ADDRESS" > "$WL/bus"
exec mutter --headless --wayland --virtual-monitor {w}x{h} --wayland-display wayland-test -- \\
  sh -c 'echo "$DISPLAY $XAUTHORITY" > "$WL/display"; exec sleep 100000'
""",
    # weston's headless backend offers no seat, and XWayland 22.1 dies (a segmentation fault)
    # at the first pointer event where the compositor has none, XTEST's included; its X11
    # backend has the keyboard and pointer of the X server it draws into, here an Xvfb of its own.
    "weston": """Xvfb :{outer} -screen 0 {w}x{h}x24 -nolisten tcp 2>/dev/null &
while [ ! -e /tmp/.X11-unix/X{outer} ]; do sleep 0.05; done
DISPLAY=:{outer} exec weston --backend=x11-backend.so --use-pixman --width={w} --height={h} --scale={scale} \\
  --xwayland --socket=wayland-test --no-config --log="$WL/weston.log"
""",
}
SOCKETS = {"sway": "wayland-1", "kwin": "wayland-test", "mutter": "wayland-test", "weston": "wayland-test"}

# KWin's part of the screen capture: ScreenShot2 writes the area's raw pixels (32-bit,
# premultiplied ARGB, in memory B, G, R, A) to the pipe given; printed as a binary PPM.
KWIN_CAPTURE = """import dbus, os, sys
shots = dbus.Interface(dbus.SessionBus().get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
                       "org.kde.KWin.ScreenShot2")
r, w = os.pipe()
answer = shots.CaptureArea(0, 0, {w}, {h}, {{"native-resolution": True}}, dbus.types.UnixFd(w))
os.close(w)
data = bytearray()
while chunk := os.read(r, 1 << 20):
    data += chunk
width, height, stride = int(answer["width"]), int(answer["height"]), int(answer["stride"])
rgb = bytearray(width * height * 3)
for y in range(height):
    row = data[y * stride:y * stride + width * 4]
    out = rgb[y * width * 3:(y + 1) * width * 3]
    out[0::3], out[1::3], out[2::3] = row[2::4], row[1::4], row[0::4]
    rgb[y * width * 3:(y + 1) * width * 3] = out
sys.stdout.buffer.write(b"P6\\n%d %d\\n255\\n" % (width, height) + bytes(rgb))
"""
# KWin's scripting on D-Bus, to put the native window into full screen as its shortcut would.
KWIN_FULLSCREEN = """import dbus
bus = dbus.SessionBus()
bus.call_blocking("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript", "ss",
                  ({path!r}, "veltrane-test-fullscreen"))
bus.call_blocking("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "start", "", ())
"""
KWIN_FULLSCREEN_JS = ("workspace.clientList().forEach(function (c) {\n"
                      "  if (String(c.resourceClass).indexOf('weston') >= 0) c.fullScreen = true;\n});\n")


def clear_stale_x_socket():
    """Removes the socket of the X display weston's XWayland will take, when no server listens
    on it: weston takes the first number without a live lock, and crashes when a socket left
    there by a server that ended without its clean-up refuses the bind (an X server taking the
    number removes such a socket itself)."""
    for number in range(0, 64):
        try:
            with open(f"/tmp/.X{number}-lock") as f:
                os.kill(int(f.read().strip()), 0)
            continue  # a live server holds it
        except PermissionError:
            continue  # alive, another user's
        except (OSError, ValueError):
            pass  # no lock, or its process has gone: weston takes this number
        path = f"/tmp/.X11-unix/X{number}"
        if os.path.exists(path):
            probe = socket.socket(socket.AF_UNIX)
            try:
                probe.connect(path)
                raise AssertionError(f"an X server without a lock listens on {path}: weston cannot take :{number}")
            except ConnectionRefusedError:
                os.unlink(path)
            finally:
                probe.close()
        return


def zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


class Desktop(World):
    """A headless Wayland compositor with XWayland, run as the test user; the program and the
    stand-ins are X clients of its XWayland (let in with xhost), with a session bus of the
    test's own as in linux_e2e.py."""

    def __init__(self, args, kind, scale=1, x_scale=1):
        """scale: the output's scale; x_scale (KWin): the scale XWayland's clients are told to
        draw at themselves (System Settings' "Legacy applications: apply scaling themselves")."""
        self.kind = kind
        self.scale, self.x_scale = scale, x_scale
        self.log = None
        self.processes = []
        try:
            super().__init__(args)
        except BaseException:
            self.close()  # what started before the failure (a compositor, its X server) goes too
            raise

    def _start_xvfb(self):
        return ""  # the compositor's XWayland, known once it runs

    def as_user(self, command, extra=()):
        return ["runuser", "-u", TEST_USER, "--", "env", "-i", f"--chdir={self.wl}", f"HOME={self.wl}",
                f"XDG_RUNTIME_DIR={self.wl}",
                "PATH=/usr/bin:/bin", f"WL={self.wl}", *extra, *command]

    def user_run(self, command, extra=(), timeout=30):
        return subprocess.run(self.as_user(command, extra), cwd=self.wl, capture_output=True, timeout=timeout)

    def start_compositor(self):
        uid, gid = test_user()
        os.chmod(self.root, 0o711)  # the test user reaches its own folder inside, nothing else
        self.wl = os.path.join(self.root, "wl")
        os.mkdir(self.wl, 0o700)
        os.chown(self.wl, uid, gid)
        if self.kind == "kwin":
            # The installed binary carries a file capability that exec refuses here; a copy
            # under the same name runs.
            os.mkdir(os.path.join(self.wl, "kwin"))
            shutil.copy(shutil.which("kwin_wayland"), os.path.join(self.wl, "kwin", "kwin_wayland"))
            os.chown(os.path.join(self.wl, "kwin"), uid, gid)
        # weston's own X server (its output's window), apart from the numbers World's Xvfb takes.
        self.outer = unused_displays(range(190, 240))[0]
        if self.kind == "weston":
            clear_stale_x_socket()
        launcher = os.path.join(self.wl, "start.sh")
        with open(launcher, "w") as f:
            f.write(LAUNCHERS[self.kind].format(w=SCREEN_W, h=SCREEN_H, scale=self.scale, x_scale=self.x_scale,
                                                outer=self.outer))
        os.chown(launcher, uid, gid)
        command = ["sh", launcher]
        if self.kind in ("kwin", "mutter"):
            command = ["dbus-run-session", "--", *command]
        self.log = open(os.path.join(self.root, f"{self.kind}.log"), "w")
        self.compositor = subprocess.Popen(self.as_user(command), cwd=self.wl, stdout=self.log, stderr=self.log)
        self.processes.append(self.compositor)
        self.socket = os.path.join(self.wl, SOCKETS[self.kind])
        assert wait_for(lambda: os.path.exists(self.socket), 30), f"{self.kind} made no Wayland socket"
        display, authority = self._x_display()
        self.display = display
        self.env["DISPLAY"] = display
        self.env["WAYLAND_DISPLAY"] = self.socket
        allowed = self.user_run(["xhost", "+si:localuser:root"],
                                [f"DISPLAY={display}"] + ([f"XAUTHORITY={authority}"] if authority else []))
        assert allowed.returncode == 0, allowed.stderr

    def _x_display(self):
        """The display (and authority file) of the compositor's XWayland."""
        written = os.path.join(self.wl, "display")
        if self.kind == "weston":
            # weston starts its XWayland at the first X client and names the display in its log.
            log = os.path.join(self.wl, "weston.log")

            def listening():
                if not os.path.exists(log):
                    return None
                for line in open(log, errors="replace"):
                    if "xserver listening on display" in line:
                        return line.split()[-1]
                return None
            display = wait_for(listening, 30)
            assert display, "weston names no X display"
            return display, None
        if self.kind == "sway":
            # A client started with the configuration may run before XWayland is up, with no
            # DISPLAY yet: ask through sway's socket until one is given.
            def told():
                sockets = [n for n in os.listdir(self.wl) if n.startswith("sway-ipc")]
                if sockets:
                    self.user_run(["swaymsg", f"exec echo $DISPLAY > {written}"],
                                  [f"SWAYSOCK={os.path.join(self.wl, sockets[0])}"])
                    time.sleep(0.3)
                return os.path.exists(written) and open(written).read().split()
            assert wait_for(told, 30, 0.2), "sway gave its clients no X display"

        def said():
            return os.path.exists(written) and open(written).read().split()
        words = wait_for(said, 30)
        assert words, f"{self.kind} started no X client"
        return words[0], (words[1] if len(words) > 1 else None)

    def capture_command(self):
        """The command that prints the screen as the compositor shows it, through its own path,
        as a binary PPM; None where the compositor has none."""
        wayland = [f"WAYLAND_DISPLAY={SOCKETS[self.kind]}"]
        if self.kind == "sway":
            return self.as_user(["grim", "-t", "ppm", "-"], wayland)
        if self.kind == "kwin":
            script = os.path.join(self.wl, "capture.py")
            if not os.path.exists(script):
                with open(script, "w") as f:
                    # The area is in logical pixels (the output's size as given to KWin); the
                    # answer comes at the output's own.
                    f.write(KWIN_CAPTURE.format(w=SCREEN_W, h=SCREEN_H))
            bus = open(os.path.join(self.wl, "bus")).read().strip()
            return self.as_user(["python3", script], [f"DBUS_SESSION_BUS_ADDRESS={bus}"])
        if self.kind == "weston":
            # Its output as the X server it draws into shows it. (weston-screenshooter's PNG
            # holds transparent black wherever an opaque X window is.)
            return ["import", "-display", f":{self.outer}", "-window", "root", "-depth", "8", "ppm:-"]
        return None  # mutter alone offers no screenshot interface, and its XWayland's root gives no image

    def capture(self):
        command = self.capture_command()
        if command is None:
            return None
        shot = subprocess.run(command, capture_output=True, timeout=30)
        assert shot.returncode == 0, shot.stderr
        return Capture(shot.stdout)

    def fullscreen_native(self):
        """Starts a native Wayland window over the whole output in full screen; False where the
        compositor cannot be asked to without a keyboard."""
        client = subprocess.Popen(self.as_user(["weston-fullscreen"], [f"WAYLAND_DISPLAY={SOCKETS[self.kind]}"]),
                                  cwd=self.wl, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(client)
        time.sleep(1.5)  # its first frame: nothing the test can read says when it is drawn
        if self.kind == "sway":
            sockets = [n for n in os.listdir(self.wl) if n.startswith("sway-ipc")]
            done = self.user_run(["swaymsg", '[app_id="org.freedesktop.weston.fullscreen"] fullscreen enable'],
                                 [f"SWAYSOCK={os.path.join(self.wl, sockets[0])}"])
            assert done.returncode == 0, done.stdout + done.stderr
        if self.kind == "kwin":
            js, py = os.path.join(self.wl, "fullscreen.js"), os.path.join(self.wl, "fullscreen.py")
            with open(js, "w") as f:
                f.write(KWIN_FULLSCREEN_JS)
            with open(py, "w") as f:
                f.write(KWIN_FULLSCREEN.format(path=js))
            bus = open(os.path.join(self.wl, "bus")).read().strip()
            done = self.user_run(["python3", py], [f"DBUS_SESSION_BUS_ADDRESS={bus}"])
            assert done.returncode == 0, done.stderr
        if self.kind == "weston":
            # The client's own key for full screen, typed on the keyboard weston reads; weston
            # gives a new window the keyboard.
            self.outer_xdotool("key", "f")
        time.sleep(0.5)  # the compositor's next frame
        return True

    def outer_xdotool(self, *args):
        """Input on the X server weston's X11 backend reads its seat from."""
        done = subprocess.run(["xdotool", *map(str, args)], env={"DISPLAY": f":{self.outer}"}, capture_output=True,
                              timeout=10)
        assert done.returncode == 0, done.stderr

    def ours(self):
        """The processes started for this compositor: each was started with WL=<its folder> in
        an environment of its own, which every child inherits (the session bus's daemon, the
        clients it starts), even once runuser above it has gone."""
        if not hasattr(self, "wl"):
            return set()
        mark = f"WL={self.wl}".encode()
        found = set()
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/environ", "rb") as f:
                        if mark in f.read().split(b"\0"):
                            found.add(int(entry))
                except OSError:
                    continue
        return found

    def close(self):
        super().close()
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for pid in self.ours():
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            if wait_for(lambda: all(zombie(pid) for pid in self.ours()), 5):
                break
        if self.log:
            self.log.close()


def strong_pixels_shown(screen, frame, cx, cy, tolerance=2):
    """(pixels of at least half alpha the screen cannot be showing, such pixels): the picture
    below is not known, so each is checked against the range its blend over any colour spans,
    from over black to over white."""
    bad = strong = 0
    for x, y, colour, a in frame_on_screen(frame, cx, cy):
        if a < 128:
            continue
        strong += 1
        low = [(c * a + 127) // 255 for c in colour]
        if any(g < lo - tolerance or g > lo + (255 - a) + tolerance for lo, g in zip(low, screen.at(x, y))):
            bad += 1
    return bad, strong


def desktop_run(world, checks):
    world.pattern_below()
    program = Veltrane(world)
    program.wait_editor()
    cx, cy = SCREEN_W // 2, SCREEN_H // 2
    frame = program.frame()

    def over_x():
        if world.capture() is None:
            # Only the X side can be read: the overlay is mapped where it belongs, and no window
            # above it in the order shows pixels over it. (mutter keeps windows of its own that
            # show nothing there, such as input-only ones, above at times: being the root's last
            # child is not what the player sees.)
            width, height, _ = frame
            place = (cx - width // 2, cy - height // 2, width, height, 1)
            assert wait_for(lambda: world.overlay() and world.overlay()[:5] == place
                            and world.overlay_shown_above() == "clear", 5), \
                (world.overlay(), world.overlay_shown_above())
            return
        bad, lit = shows(world.capture, blended(frame, cx, cy))
        assert bad == 0 and lit > 0, f"{bad} pixels differ from the crosshair over the full-screen X window"
    checks.check(f"{world.kind}: the crosshair is blended over a full-screen XWayland window at the centre", over_x)
    checks.check(f"{world.kind}: a click at the crosshair reaches the X window below",
                 lambda: clicked_through(world, cx, cy))

    def wayland_line():
        warning = program.state()["Warning"]
        assert WAYLAND in warning and NO_COMPOSITOR not in warning, warning
    checks.check(f"{world.kind}: the warning line names the Wayland session and the desktop's own shortcuts",
                 wayland_line)

    def shortcuts():
        # What a desktop's own shortcut runs: the command hands the action to the running copy.
        command = subprocess.run([world.args.exe, "--toggle"], env=world.env, capture_output=True, text=True,
                                 timeout=10)
        assert (command.returncode, command.stdout, command.stderr) == (0, "", ""), command
        assert wait_for(lambda: program.state()["State"]["Visible"] is False, 5)
        # The program's own grab inside XWayland, pressed through XTEST there (a real keyboard's
        # presses reach it only as the compositor hands them over).
        answer = program.put_settings(lambda s: s.update(Toggle="Ctrl+Shift+F8"))
        assert answer["Hotkeys"]["Toggle"] == "Ctrl+Shift+F8", answer
        world.xdotool("key", "ctrl+shift+F8")
        assert wait_for(lambda: program.state()["State"]["Visible"] is True, 5)
    checks.check(f"{world.kind}: veltrane --toggle hides the crosshair; the program's grab shows it again",
                 shortcuts)

    def native():
        for game in world.games:
            game.terminate()
            game.wait()
        world.games = []
        if world.capture() is None or not world.fullscreen_native():
            assert ABOVE_NATIVE_FULLSCREEN[world.kind] is None
            return
        bad, strong = shows(world.capture, lambda screen: strong_pixels_shown(screen, frame, cx, cy), timeout=3)
        above = bad == 0 and strong > 0
        print(f"# {world.kind}: the crosshair {'stays above' if above else 'is hidden by'} "
              "a native Wayland full-screen window", flush=True)
        assert above == ABOVE_NATIVE_FULLSCREEN[world.kind], (bad, strong)
    checks.check(f"{world.kind}: over a native Wayland full-screen window the crosshair is as README says", native)
    assert program.stop() == 0


EDITOR_TEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "editor", "linux-program.test.mjs")


def editor_run(world, checks):
    """The editor's Linux checks in headless Chromium (tests/editor/linux-program.test.mjs),
    against the program on this desktop, the screen read through the compositor's capture."""
    desktop = {"name": world.kind, "DISPLAY": world.display, "WAYLAND_DISPLAY": world.socket,
               "capture": world.capture_command()}
    env = dict(os.environ, VELTRANE_EDITOR_DESKTOP=json.dumps(desktop), VELTRANE_LINUX_PROGRAM=world.args.exe,
               VELTRANE_X_STAND_IN=world.args.stand_in)
    run = subprocess.run(["node", "--test", "--test-reporter=tap", EDITOR_TEST], env=env, capture_output=True,
                         text=True, timeout=300)
    for line in run.stdout.splitlines():
        if line.startswith(("ok ", "not ok ")):
            print(f"# {world.kind} editor: {line}", flush=True)
    assert run.returncode == 0, run.stdout[-4000:] + run.stderr[-2000:]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--stand-in", required=True)
    parser.add_argument("--watcher", required=True)
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--only", help="comma-separated scenarios: uncomposited, gamescope-marks, sway, kwin, "
                                       "mutter, weston, sway-editor, kwin-editor")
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
    for kind in ("sway", "kwin", "mutter", "weston"):
        if chosen(args.only, kind):
            desktop_scenario(args, kind, checks, desktop_run)
    for kind in ("sway", "kwin"):
        if chosen(args.only, f"{kind}-editor"):
            desktop_scenario(args, kind, checks, editor_run, f"{kind}-editor")
    return checks.exit_code()


def desktop_scenario(args, kind, checks, run, name=None):
    name = name or kind
    world = None

    def started():
        nonlocal world
        world = Desktop(args, kind)
    checks.check(f"scenario {name}: the compositor starts with XWayland", started)
    try:
        if world:
            first = len(world.programs)
            checks.check(f"scenario {name} ran to its end", lambda: run(world, checks))
            checks.check(f"scenario {name}: the program wrote nothing", lambda: world.quiet(first))
    finally:
        if world:
            world.close()


if __name__ == "__main__":
    sys.exit(main())
