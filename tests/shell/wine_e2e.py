#!/usr/bin/env python3
"""End-to-end checks of Veltrane.exe under Wine on a private Xvfb display.

Runs the real program in a fresh Wine prefix with a stand-in for xdg-open that records the
editor address, drives it through its HTTP API and through window messages posted by
post_message.exe, and looks at the screen (root-window captures) and at the files it writes.

    wine_e2e.py --exe build/windows/shell/Veltrane.exe --helpers build/windows/tests/shell
               [--measure] [--keep]

Standard library only. Prints "N passed, N failed" at the end; exit code 1 on any failure.
"""
import argparse
import glob
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
import zlib

WINE_PREFIX_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "wine-prefix.sh")
SCREEN_W, SCREEN_H = 1280, 1024
WM_HOTKEY = 0x312
WM_DISPLAYCHANGE = 0x7E
WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP = 0x200, 0x201, 0x202, 0x204, 0x205
REFRESH, BEACON, TRAY, OPEN_EDITOR = 0x8001, 0x8002, 0x8003, 0x8004
STARTING = "Редактор уже запускается."
INSTALL_HINT = "Установите виджет и откройте «Велтрейн» из меню Win + G."
HOTKEY_F8_TAKEN = "Ctrl+Alt+F8 занята. Используйте кнопку редактора."
TRAY_MISSING = "Значок в области уведомлений недоступен. Повторный запуск откроет редактор."


# ---------------------------------------------------------------------------- pictures

def decode_png(data):
    """8-bit RGB or RGBA, not interlaced: what the program's own encoder writes."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        prev = line
    pixels = bytearray()
    for row in rows:
        if channels == 4:
            pixels += row
        else:
            for x in range(width):
                pixels += row[x * 3:x * 3 + 3] + b"\xff"
    return width, height, bytes(pixels)


def premultiplied(r, g, b, a):
    return tuple((c * a + 127) // 255 for c in (r, g, b))


def frame_file_bytes(width, height, rgba):
    """The exact reticle.bin for a straight-alpha RGBA frame."""
    out = bytearray(b"PXL1" + struct.pack("<II", width, height))
    for i in range(0, len(rgba), 4):
        r, g, b, a = rgba[i:i + 4]
        out += bytes(((b * a + 127) // 255, (g * a + 127) // 255, (r * a + 127) // 255, a))
    return bytes(out)


class Screen:
    """A capture of the X root window as RGB rows."""

    def __init__(self, display):
        data = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "ppm:-"],
                              check=True, capture_output=True).stdout
        # P6\n<w> <h>\n255\n
        parts = data.split(b"\n", 3)
        self.width, self.height = map(int, parts[1].split())
        self.pixels = parts[3]

    def at(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return (0, 0, 0)
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def blank(self, cx, cy, radius):
        return all(self.at(x, y) == (0, 0, 0)
                   for y in range(cy - radius, cy + radius) for x in range(cx - radius, cx + radius))

    def save(self, path, display):
        subprocess.run(["import", "-display", display, "-window", "root", path], check=False)


def compare_frame(screen, frame, cx, cy, tolerance=2, background=(0, 0, 0)):
    """Counts pixels that differ from the frame premultiplied over the background (the black
    root window unless told), the frame centred on (cx, cy) as the overlay places it."""
    width, height, rgba = frame
    ox, oy = cx - width // 2, cy - height // 2
    bad, lit = 0, 0
    for y in range(height):
        for x in range(width):
            i = (y * width + x) * 4
            a = rgba[i + 3]
            # Without a compositing manager Wine does not blend a layered window's partly
            # transparent pixels with another window below it (over the black root window
            # the two are the same): over a background only opaque and clear pixels count.
            if background != (0, 0, 0) and 0 < a < 255:
                continue
            want = tuple(c + (b * (255 - a) + 127) // 255 for c, b in zip(premultiplied(*rgba[i:i + 4]), background))
            got = screen.at(ox + x, oy + y)
            if a > 0 and any(c > 0 for c in premultiplied(*rgba[i:i + 4])):
                lit += 1
            if any(abs(w - g) > tolerance for w, g in zip(want, got)):
                bad += 1
    return bad, lit


# ---------------------------------------------------------------------------- world

def wine_processes(env, name):
    """Linux ids of the processes of env's Wine prefix whose command line holds name."""
    found = []
    prefix = ("WINEPREFIX=" + env["WINEPREFIX"] + "\0").encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if name.encode() not in f.read():
                    continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                if prefix in f.read():
                    found.append(int(pid))
        except OSError:
            continue
    return found


class DesktopAnchor:
    """desktop_anchor.exe on the prefix's desktop: while it runs, the Wine server keeps the
    desktop and itself alive. The server closes a desktop one second after the last program
    with a thread on it ends, and takes its name away first, so a program started within that
    second finds no desktop and fails at its first window or input (seen: `wine reg` right
    after an installer, "ShellExecuteEx failed: Internal error"; a send_input.exe that could not
    send). Scenarios start programs within a second of each other's end all the time."""

    def __init__(self, exe, env, folder):
        ready = os.path.join(folder, "desktop-anchor.txt")
        # Output to a file: the desktop that the anchor starts would hold a pipe open.
        with open(ready, "w") as out:
            self.process = subprocess.Popen(["wine", exe], env=env, stdin=subprocess.PIPE, stdout=out,
                                            stderr=subprocess.DEVNULL)

        def said():
            with open(ready) as f:
                return f.read()
        if not wait_for(lambda: said() or self.process.poll() is not None, 60, 0.02):
            self.process.kill()
            raise AssertionError("desktop_anchor.exe said nothing within 60 s")
        if said() != "ready\n":  # the C runtime's "\r\n", as text
            self.process.kill()
            raise AssertionError(f"desktop_anchor.exe did not start: {said().strip()!r}, exit {self.process.poll()}")
        # The desktop's own window is explorer.exe's: the same process at the end is the sign
        # that the desktop stayed open all along.
        self.env = env
        self.owners = wine_processes(env, "explorer.exe")
        if len(self.owners) != 1:
            self.process.kill()
            raise AssertionError(f"{len(self.owners)} explorer.exe beside desktop_anchor.exe, not one")

    def end(self):
        """Ends it as it asks, by closing its input; True once it ended with 0 and the desktop
        it kept is the one it found."""
        kept = self.owners[0] in wine_processes(self.env, "explorer.exe")
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
                return False
        return kept and self.process.returncode == 0


class World:
    """Private Xvfb, one fresh Wine prefix, the xdg-open stand-in, and a desktop kept open from
    before the first program to the end (DesktopAnchor)."""

    def __init__(self, args, dll_overrides=""):
        """dll_overrides: more of WINEDLLOVERRIDES, for every Wine process of the run."""
        self.args = args
        self.root = tempfile.mkdtemp(prefix="veltrane-e2e-")
        self.display = self._start_xvfb()
        self.bin = os.path.join(self.root, "bin")
        os.makedirs(self.bin)
        self.urls = os.path.join(self.root, "urls.txt")
        with open(os.path.join(self.bin, "xdg-open"), "w") as f:
            f.write('#!/bin/sh\nprintf "%s\\n" "$1" >> "' + self.urls + '"\n')
        os.chmod(os.path.join(self.bin, "xdg-open"), 0o755)
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display,
            "WINEPREFIX": os.path.join(self.root, "prefix"),
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": ";".join(filter(None, ("mscoree,mshtml=", dll_overrides))),
            "PATH": self.bin + os.pathsep + os.environ.get("PATH", ""),
        })
        started = time.monotonic()
        # A copy of the run's booted prefix when ctest names one, else booted here.
        subprocess.run([WINE_PREFIX_SCRIPT, self.env["WINEPREFIX"]], env=self.env, check=True)
        print(f"# wine prefix ready in {time.monotonic() - started:.1f} s", flush=True)
        users = [u for u in glob.glob(os.path.join(self.env["WINEPREFIX"], "drive_c", "users", "*"))
                 if os.path.basename(u) != "Public"]
        self.local = os.path.join(users[0], "AppData", "Local")
        self.profiles = os.path.join(self.local, "Veltrane", "profiles.json")
        self.local_state = None  # set once the package family is known
        self.anchor = None
        try:
            self.start_anchor()
        except BaseException:
            self.close()
            raise

    def _start_xvfb(self):
        for number in range(97, 140):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            self.xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
                                          "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
            for _ in range(50):
                if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                    return f":{number}"
                time.sleep(0.1)
            self.xvfb.kill()
        raise RuntimeError("no free X display")

    def helper(self, name):
        return os.path.join(self.args.helpers, name + ".exe")

    def run_helper(self, name, *args, timeout=30):
        # Output through files, not pipes: a Wine process that starts the Wine desktop passes
        # its handles on to it, and a pipe would then stay open long after the helper ended.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            result = subprocess.run(["wine", self.helper(name), *map(str, args)], env=self.env, stdout=out,
                                    stderr=err, timeout=timeout)
            out.seek(0)
            result.stdout = out.read()
            err.seek(0)
            result.stderr = err.read()  # Wine's own word when the helper never ran
        return result

    def post(self, message, wparam=0, lparam=0):
        """Posts to the overlay window; message is a number or a registered name."""
        name = message if isinstance(message, str) else hex(message)
        result = self.run_helper("post_message", name, wparam, hex(lparam))
        assert result.returncode == 0, f"post_message failed: {result.returncode}"

    def boxes(self):
        """The program's message boxes now open: [(handle, text)]."""
        listed = self.run_helper("message_box", "list").stdout.decode("utf-8")
        return [tuple(line.split("\t", 1)) for line in listed.splitlines() if "\t" in line]

    def close_box(self, handle):
        self.run_helper("message_box", "close", handle)

    def tray_icon(self, command="probe"):
        result = self.run_helper("tray_icon", command)
        return result.returncode if command == "delete" else result.stdout.decode().strip()

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True).stdout

    def start_anchor(self):
        self.anchor = DesktopAnchor(self.helper("desktop_anchor"), self.env, self.root)

    def stop_wineserver(self, anchor=True):
        """Ends every Wine process of the prefix and the server; the desktop's anchor comes back
        unless anchor is False (the next server must be started elsewhere)."""
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)
        subprocess.run(["wineserver", "-w"], env=self.env, check=False)
        if self.anchor:
            self.anchor.end()  # ended with the server: only collected
            self.anchor = None
        if anchor:
            self.start_anchor()

    def url_count(self):
        if not os.path.exists(self.urls):
            return 0
        with open(self.urls) as f:
            return len(f.read().split())

    def close(self):
        """Ends the run's programs, the server and the display; fails when the desktop's anchor
        did not end as asked (it did not run to the end, or it hangs)."""
        anchored = self.anchor.end() if self.anchor else True
        self.anchor = None
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)
        self.xvfb.terminate()
        self.xvfb.wait()
        if not self.args.keep:
            shutil.rmtree(self.root, ignore_errors=True)
        else:
            print(f"# kept {self.root} (display {self.display})")
        assert anchored, "the desktop closed during the run, or desktop_anchor.exe did not end with 0 when asked"


class EditorAPI:
    """The editor API of one run of either program, at `base` with `key` once the editor opened."""

    base = key = None

    def api(self, method, path, body=None):
        data = None
        if body is not None:
            data = body if isinstance(body, bytes) else json.dumps(body, ensure_ascii=False).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"X-Veltrane-Key": self.key})
        try:
            with urllib.request.urlopen(request, timeout=10) as response:
                return response.status, response.read()
        except urllib.error.HTTPError as error:
            return error.code, error.read()

    def state(self):
        status, body = self.api("GET", "/api/state")
        assert status == 200, (status, body)
        return json.loads(body)

    def put_state(self, change, renames=()):
        """renames: (from, to) pairs of profile names, as the editor states them."""
        current = self.state()
        state = current["State"]
        change(state)
        write = {"State": state, "Revision": current["Revision"]}
        if renames:
            write["Renames"] = [{"From": old, "To": new} for old, new in renames]
        status, body = self.api("PUT", "/api/state", write)
        assert status == 200, (status, body.decode(errors="replace"))

    def preview(self, profile):
        status, body = self.api("POST", "/api/preview", profile)
        assert status == 200, (status, body)
        return decode_png(body)

    def live(self, profile):
        """Sends a live frame; (when it was sent, when the program had taken it), monotonic: its
        two seconds on screen run from a moment between the two."""
        sending = time.monotonic()
        status, body = self.api("PUT", "/api/live", {"Profile": profile})
        assert (status, body) == (204, b""), (status, body)
        return sending, time.monotonic()

    def action(self, name):
        status, body = self.api("POST", "/api/action", {"Action": name})
        assert status == 204, (status, body)

    def settings(self):
        status, body = self.api("GET", "/api/settings")
        assert status == 200, (status, body)
        return json.loads(body)

    def put_settings(self, change, expect=200):
        """Writes the settings as changed; the answer's JSON (or its text when not 200)."""
        current = self.settings()
        settings = current["Settings"]
        change(settings)
        status, body = self.api("PUT", "/api/settings", {"Settings": settings, "Revision": current["Revision"]})
        assert status == expect, (status, body.decode(errors="replace"))
        return json.loads(body) if status == 200 else body.decode()

    def autostart(self, on):
        status, body = self.api("PUT", "/api/autostart", {"On": on})
        assert status == 200, (status, body.decode(errors="replace"))
        return json.loads(body)


class Veltrane(EditorAPI):
    """One run of the program and its editor API."""

    def __init__(self, world, exe=None, wrapper=(), desktop=None):
        """exe: another build of the program; wrapper: a command put in front of wine;
        desktop: "NAME,WxH" runs it in a Wine virtual desktop of that size."""
        self.world = world
        self.started = time.monotonic()
        self.urls_before = world.url_count()
        command = ["wine", exe or world.args.exe]
        if desktop:
            command[1:1] = ["explorer", f"/desktop={desktop}"]
        self.process = subprocess.Popen([*wrapper, *command], env=world.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = self.key = None

    def wait_editor(self, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.world.url_count() > self.urls_before:
                with open(self.world.urls) as f:
                    url = f.read().split()[-1]
                self.base, self.key = url.split("/#", 1)
                return url
            if self.process.poll() is not None:
                raise AssertionError(f"Veltrane.exe ended early with {self.process.returncode}")
            time.sleep(0.05)
        raise AssertionError("the editor was never opened")

    def wait_exit(self, timeout=15):
        return self.process.wait(timeout=timeout)

    def kill(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()


def wait_for(predicate, timeout, step=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)


def first_capture(display, matches, timeout, step=0.05):
    """The first root-window capture for which matches(screen) holds, as the monotonic times
    (start, end) of that capture, or None within the time given. Its pixels were read between
    the two: a change seen is no later than the end, and no sooner than the start."""
    deadline = time.monotonic() + timeout
    while True:
        start = time.monotonic()
        screen = Screen(display)
        end = time.monotonic()
        if matches(screen):
            return start, end
        if end > deadline:
            return None
        time.sleep(step)


def frame_shown(frame, cx, cy, background=(0, 0, 0)):
    """A test of a capture: does it show the frame centred on (cx, cy), as compare_frame counts?"""
    def matches(screen):
        bad, lit = compare_frame(screen, frame, cx, cy, background=background)
        return bad == 0 and lit > 0
    return matches


# ---------------------------------------------------------------------------- checks

class Checks:
    def __init__(self):
        self.passed = self.failed = 0

    def check(self, name, function):
        try:
            function()
        except Exception as error:  # every failure is reported, the run goes on
            self.failed += 1
            print(f"FAIL {name}: {type(error).__name__}: {error}", flush=True)
        else:
            self.passed += 1
            print(f"ok   {name}", flush=True)

    def exit_code(self):
        """Prints the closing count the test runners read and gives the run's exit code."""
        print(f"{self.passed} passed, {self.failed} failed")
        return 1 if self.failed else 0


def chosen(only, name):
    """Whether a scenario runs: all of them without --only, else the named ones."""
    return not only or name in only.split(",")


def centre_of(state):
    return SCREEN_W // 2 + state["X"], SCREEN_H // 2 + state["Y"]


def active_profile(state):
    return state["Profiles"][state["Active"]]


def expect_crosshair(world, program, state, where, centre=None, background=(0, 0, 0)):
    frame = program.preview(active_profile(state))
    cx, cy = centre or centre_of(state)

    def matches():
        bad, lit = compare_frame(Screen(world.display), frame, cx, cy, background=background)
        return (bad, lit) if bad == 0 and lit > 0 else None

    found = wait_for(matches, 5, 0.25)
    if not found:
        bad, lit = compare_frame(Screen(world.display), frame, cx, cy, background=background)
        Screen(world.display).save(os.path.join(world.root, f"{where}.png"), world.display)
        raise AssertionError(f"{where}: {bad} of {frame[0] * frame[1]} pixels differ ({lit} lit)")
    return frame


def tray_menu(world):
    """The open popup menu as {"X", "Y", "WIDTH", "HEIGHT"}, or None."""
    words = world.tray_icon("menu").split()
    return dict(zip(("X", "Y", "WIDTH", "HEIGHT"), map(int, words))) if len(words) == 4 else None


def open_tray_menu(world, x, y):
    """Puts the pointer at (x, y), posts the tray's right-button release and returns the menu
    that opens with its corner at the pointer."""
    world.xdotool("mousemove", x, y)
    assert tray_menu(world) is None
    menu = None
    # Under Wine the very first menu of a process whose window is not yet the foreground one
    # closes at once when SetForegroundWindow moves the X focus (a click on Wine's own tray
    # window grants the foreground first and does not meet this). It may be seen for a moment
    # before it closes, so a menu counts only once it has stayed open; one more release then
    # shows it. A menu that never stays open still fails.
    for attempt in range(3):
        world.post(TRAY, 0, WM_RBUTTONUP)
        menu = wait_for(lambda: tray_menu(world), 5, 0.2)
        if menu:
            time.sleep(0.7)
            menu = tray_menu(world)
        if menu:
            break
        print(f"#   no menu stayed open after release {attempt + 1}")
    if not menu:
        Screen(world.display).save(os.path.join(world.root, "no-menu.png"), world.display)
        raise AssertionError("no menu opened")
    assert abs(menu["X"] - x) <= 4 and abs(menu["Y"] - y) <= 4, (menu, x, y)
    return menu


def menu_closed(world):
    return wait_for(lambda: tray_menu(world) is None, 10, 0.2)


def window_procedure_checks(world, program, state, checks):
    """The window procedure's table, message by message, on the running program."""

    def tray_left_click():
        before = world.url_count()
        for mouse in (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONDOWN):
            world.post(TRAY, 0, mouse)
        world.post(TRAY, 0, WM_LBUTTONUP)
        assert wait_for(lambda: world.url_count() > before, 10), "the release did not open the editor"
        time.sleep(1)
        assert world.url_count() == before + 1, "a press or a move opened the editor as well"
        with open(world.urls) as f:
            assert f.read().split()[-1] == f"{program.base}/#{program.key}"
    checks.check("tray: the left-button release opens the editor, a press or a move does nothing",
                 tray_left_click)

    def tray_right_click():
        cx, cy = centre_of(state)
        opened = world.url_count()
        menu = open_tray_menu(world, 300, 300)
        # Seven items of equal height between thin borders: the second shows or hides.
        world.xdotool("mousemove", menu["X"] + menu["WIDTH"] // 2, menu["Y"] + round(menu["HEIGHT"] * 3 / 14))
        world.xdotool("click", 1)
        assert menu_closed(world), "the menu stayed open after a choice"
        assert wait_for(lambda: Screen(world.display).blank(cx, cy, 12), 5), "the crosshair is still shown"
        assert program.state()["State"]["Visible"] is False
        menu = open_tray_menu(world, 300, 300)
        world.xdotool("mousemove", 5, 5)
        world.xdotool("click", 1)
        assert menu_closed(world), "a click elsewhere did not close the menu"
        time.sleep(1)
        assert program.state()["State"]["Visible"] is False, "dismissing the menu changed the state"
        assert world.url_count() == opened, "the menu opened the editor"
        world.post(WM_HOTKEY, 1)
        expect_crosshair(world, program, state, "after-tray-menu")
    checks.check("tray: the right-button release opens the menu at the pointer; a choice acts, "
                 "a click elsewhere changes nothing", tray_right_click)

    def taskbar_created():
        assert world.tray_icon() == "present"
        assert world.tray_icon("delete") == 0
        assert world.tray_icon() == "absent"
        world.post("TaskbarCreated")
        assert wait_for(lambda: world.tray_icon() == "present", 10), "the icon was not added again"
    checks.check("TaskbarCreated adds the tray icon again", taskbar_created)

    def raised_when_covered():
        cx, cy = centre_of(state)
        frame = program.preview(active_profile(state))
        side = frame[0] + 40
        blue = (0, 0, 200)
        cover = subprocess.Popen(["wine", world.helper("cover_window"), str(cx), str(cy), str(side), "30"],
                                 env=world.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True)

        def command(word):
            cover.stdin.write(word + "\n")
            cover.stdin.flush()
            assert cover.stdout.readline().startswith(word), f"the game stand-in did not {word}"

        def above_overlay():
            """The classes of the visible windows above the overlay in Windows' own z-order."""
            listed = world.run_helper("window_order").stdout.decode().split("\n")
            assert "overlay" in [line.strip() for line in listed], listed
            return [line.split()[0] for line in listed[:[line.strip() for line in listed].index("overlay")]]
        try:
            assert cover.stdout.readline().startswith("made")
            # Shown above the crosshair, or put at the top of the topmost band again: each is told
            # as Windows tells it, and the crosshair is then seen whole over the blue square.
            # Without the answer it stays under it (76 of 76 lit pixels differ).
            for word, where in (("show", "raised-over-shown"), ("top", "raised-over-reasserted")):
                command(word)
                expect_crosshair(world, program, state, where, background=blue)
            # Once the stand-in holds the X focus, Wine keeps its X window above ours whatever
            # Windows' order says (seen with window_order.exe: the overlay first, the blue square
            # on the screen); so from here the order is what is checked, as Windows shows it.
            for word in ("go", "top"):
                command(word)
                assert wait_for(lambda: "Cover_Window" not in above_overlay(), 5), \
                    f"after {word}: {above_overlay()} above the overlay"
        finally:
            cover.kill()
            cover.wait()
    checks.check("a topmost window shown over the crosshair, putting itself at the top again, brought to the "
                 "front, re-asserting its place while it keeps the focus: the crosshair is raised above it",
                 raised_when_covered)

    def failed_save_box():
        with open(world.profiles, "rb") as f:
            saved = f.read()
        os.remove(world.profiles)
        os.mkdir(world.profiles)  # the rename over it fails
        try:
            world.post(WM_HOTKEY, 1)
            assert wait_for(lambda: world.boxes(), 15), "no message box"
            time.sleep(1)
            boxes = world.boxes()
            assert len(boxes) == 1, boxes
            handle, text = boxes[0]
            assert text.startswith("rename ") and "profiles.json" in text, text
            assert program.state()["State"]["Visible"] is True
            expect_crosshair(world, program, state, "failed-save")
            world.close_box(handle)
            assert wait_for(lambda: world.boxes() == [], 10), "the box stayed"
            assert program.process.poll() is None
        finally:
            os.rmdir(world.profiles)
            with open(world.profiles, "wb") as f:
                f.write(saved)
    checks.check("a failed save on Ctrl+Alt+F8 shows one box with the error; the crosshair stays",
                 failed_save_box)


def main_run(world, checks):
    program = Veltrane(world)
    state = {}

    def network_thread_on_demand():
        program.wait_editor()  # the service listens and its address went to the browser
        pid = unix_pid(world, program)

        def threads():
            return len(os.listdir(f"/proc/{pid}/task"))  # Wine runs each Windows thread as one task
        # Until the editor connects, the window thread is the program's only one. Wine may hold
        # a thread of its own for a moment while it opens the browser: the count has 10 s to settle.
        assert wait_for(lambda: threads() == 1, 10), f"{threads()} threads before the editor connected"
        program.state()
        assert threads() >= 2, f"{threads()} threads after the editor's first request"
    checks.check("the editor service has no thread until the editor's first connection", network_thread_on_demand)

    def started():
        url = program.wait_editor()
        assert url.startswith("http://127.0.0.1:") and len(program.key) == 43, url
        read = program.state()
        assert read["Warning"] == "", read["Warning"]
        assert read["Displays"][0]["Width"] == SCREEN_W and read["Displays"][0]["Primary"], read["Displays"]
        state.update(read["State"])
    checks.check("start-up opens the editor with a 43-character key", started)
    if not program.base:
        program.kill()
        return

    checks.check("the crosshair appears at the monitor centre as the preview shows it",
                 lambda: expect_crosshair(world, program, state, "first-frame"))

    def moved():
        old = centre_of(state)
        program.put_state(lambda s: s.update(Active=1, X=-200, Y=150))
        state.update(program.state()["State"])
        assert state["Active"] == 1
        expect_crosshair(world, program, state, "moved")
        assert Screen(world.display).blank(*old, 6), "the old place still shows the crosshair"
    checks.check("a state change through the API moves and redraws the crosshair", moved)

    def hotkey_hides():
        world.post(WM_HOTKEY, 1)
        assert wait_for(lambda: Screen(world.display).blank(*centre_of(state), 12), 5), "still on screen"
        with open(world.profiles, encoding="utf-8") as f:
            assert json.load(f)["Visible"] is False
        world.post(WM_HOTKEY, 1)
        expect_crosshair(world, program, state, "shown-again")
        with open(world.profiles, encoding="utf-8") as f:
            assert json.load(f)["Visible"] is True
    checks.check("WM_HOTKEY 1 hides the crosshair, saves Visible false, and shows it again", hotkey_hides)

    def highlight():
        world.post(WM_HOTKEY, 1)  # hidden: only the highlight shows it
        assert wait_for(lambda: Screen(world.display).blank(*centre_of(state), 12), 5)
        # post_message.exe posts the hotkey somewhere between its start and its exit, and
        # Wine takes a while to start it: the highlight cannot begin before `launched` and was
        # asked for by `asked`.
        launched = time.monotonic()
        world.post(WM_HOTKEY, 2)
        asked = time.monotonic()
        cx, cy = centre_of(state)

        def ring():
            screen = Screen(world.display)
            return all(screen.at(x, y)[0] > 150 and screen.at(x, y)[2] < screen.at(x, y)[0]
                       for x, y in ((cx + 40, cy), (cx - 41, cy), (cx, cy + 40), (cx, cy - 41)))
        # Seen at all within the five seconds, however slow the captures are.
        assert wait_for(ring, 4.5, 0.05), "no amber ring of radius 40"
        seen = time.monotonic()
        ended = first_capture(world.display, lambda screen: screen.blank(cx, cy, 45), 30)
        assert ended is not None, "the highlight never ended"
        # It lasts five seconds from the post: not gone before five seconds after the helper
        # started, gone within seven after the post (two seconds for a slow refresh and capture).
        assert ended[1] - launched >= 5.0, f"the highlight was gone {ended[1] - launched:.2f} s after the helper started"
        assert ended[0] - asked <= 7.0, f"the highlight ended {ended[0] - asked:.2f} s after the hotkey was posted"
        print(f"#   highlight seen for {ended[0] - seen:.2f} s, ended {ended[0] - asked:.2f} s after the hotkey "
              f"(post_message.exe ran {asked - launched:.2f} s)")
        world.post(WM_HOTKEY, 1)
        expect_crosshair(world, program, state, "after-highlight")
    checks.check("WM_HOTKEY 2 shows the highlight ring for about five seconds", highlight)

    def hand_over():
        before = world.url_count()
        started = time.monotonic()
        second = subprocess.run(["wine", world.args.exe], env=world.env, timeout=60,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        took = time.monotonic() - started
        # Exit code 0 is the hand-over: after 30 tries without a window the launch would have
        # shown "Редактор уже запускается." and ended with 1. Its time is measured, not asserted.
        assert second.returncode == 0, second.returncode
        assert world.boxes() == [], world.boxes()
        assert wait_for(lambda: world.url_count() > before, 10), "the running instance did not open the editor"
        assert program.process.poll() is None
        print(f"#   second launch ended after {took:.2f} s")
    checks.check("a second launch hands over, exits 0 and the first opens the editor", hand_over)

    window_procedure_checks(world, program, state, checks)

    frame_path = os.path.join(world.local, "Packages", world.args.family, "LocalState", "reticle.bin")
    local_state = os.path.dirname(frame_path)

    def game_bar():
        shutil.rmtree(local_state, ignore_errors=True)
        program.put_state(lambda s: s.update(GameBar=True))
        assert wait_for(lambda: INSTALL_HINT in program.state()["Warning"], 3), program.state()["Warning"]
        assert Screen(world.display).blank(*centre_of(state), 12), "the overlay stays up in Game Bar mode"
        os.makedirs(local_state)
        width, height, rgba = program.preview(active_profile(state))
        expected = frame_file_bytes(width, height, rgba)

        def written():
            try:
                with open(frame_path, "rb") as f:
                    return f.read() == expected
            except OSError:
                return False
        started = time.monotonic()
        assert wait_for(written, 3, 0.05), "reticle.bin does not hold the frame"
        print(f"#   frame file appeared {time.monotonic() - started:.2f} s after the folder")
        assert wait_for(lambda: program.state()["Warning"] == "", 2), program.state()["Warning"]
        assert [n for n in os.listdir(local_state) if n.endswith(".tmp")] == []
    checks.check("Game Bar mode: install hint, then the exact frame once LocalState exists", game_bar)

    def game_bar_hidden():
        world.post(WM_HOTKEY, 1)
        empty = b"PXL1" + bytes(8)
        assert wait_for(lambda: open(frame_path, "rb").read() == empty, 3), "no empty frame"
        world.post(WM_HOTKEY, 1)
        assert wait_for(lambda: len(open(frame_path, "rb").read()) > 12, 3)
    checks.check("Game Bar mode while hidden writes the 12-byte empty frame", game_bar_hidden)

    def back_to_overlay():
        program.put_state(lambda s: s.update(GameBar=False))
        assert wait_for(lambda: not os.path.exists(frame_path), 3), "reticle.bin still there"
        expect_crosshair(world, program, state, "overlay-again")
    checks.check("back to the overlay deletes reticle.bin and shows the crosshair", back_to_overlay)

    def exits():
        program.put_state(lambda s: s.update(GameBar=True))
        assert wait_for(lambda: os.path.exists(frame_path), 3)
        program.action("exit")
        assert program.wait_exit() == 0, program.process.returncode
        assert not os.path.exists(frame_path), "reticle.bin left behind"
        assert Screen(world.display).blank(*centre_of(state), 12)
    checks.check("the exit action ends with code 0 and deletes reticle.bin", exits)
    program.kill()
    # The next runs start from the overlay mode with the factory placement.
    with open(world.profiles, encoding="utf-8") as f:
        saved = json.load(f)
    saved.update(GameBar=False, X=0, Y=0, Active=0, Visible=True)
    with open(world.profiles, "w", encoding="utf-8") as f:
        json.dump(saved, f, ensure_ascii=False)


def recoloured(profile, colour):
    """The profile with its lines, dot and ring in one colour."""
    return dict(profile, Color=colour, Dot=dict(profile["Dot"], Color=colour),
                Ring=dict(profile["Ring"], Color=colour))


def live_run(world, checks):
    """PUT /api/live: the profile on screen at once, nothing saved, the stored one back after a
    save or after two seconds without frames; in Game Bar mode the frame file holds it."""
    def stamp():
        with open(world.profiles, "rb") as f:
            return f.read(), os.stat(world.profiles).st_mtime_ns

    original = stamp()[0] if os.path.exists(world.profiles) else None
    program = Veltrane(world)
    try:
        program.wait_editor()
        program.put_state(lambda s: s.update(X=0, Y=0, Active=0, GameBar=False))
        read = program.state()
        state, revision = read["State"], read["Revision"]
        expect_crosshair(world, program, state, "live-stored")
        saved = stamp()
        live = recoloured(active_profile(state), "#00ff00")
        assert program.preview(live) != program.preview(active_profile(state)), "the live frame looks the same"
        shown = dict(state, Profiles=[live] + state["Profiles"][1:])

        stored_frame = program.preview(active_profile(state))

        def shows_then_expires():
            sending, sent = program.live(live)
            expect_crosshair(world, program, shown, "live-shown")
            seen = time.monotonic() - sent
            assert stamp() == saved, "profiles.json changed"
            read = program.state()
            assert read["Revision"] == revision and read["State"] == state, read
            back = first_capture(world.display, frame_shown(stored_frame, *centre_of(state)), 5)
            assert back, "the stored crosshair did not come back"
            # Not before two seconds; the margin above them is for slow captures under load.
            assert back[1] - sending >= 2.0, f"the stored crosshair came back {back[1] - sending:.2f} s after the live frame"
            assert back[0] - sent <= 4.5, f"the stored crosshair came back {back[0] - sent:.2f} s after the live frame"
            print(f"#   live frame seen within {seen:.2f} s, stored one back after {back[0] - sent:.2f} s")
        checks.check("a live frame shows at once, saves nothing and expires after two seconds",
                     shows_then_expires)

        def save_ends_it():
            red = recoloured(active_profile(state), "#ff0000")
            red_frame = program.preview(red)
            program.live(live)
            expect_crosshair(world, program, shown, "live-before-save")
            # Sent again just before the save: left alone, it would now show until two seconds
            # after `sending`, so a saved crosshair seen before then was brought by the save.
            sending, _ = program.live(live)
            program.put_state(lambda s: s["Profiles"].__setitem__(0, red))
            seen = first_capture(world.display, frame_shown(red_frame, *centre_of(state)), 5)
            assert seen, "the saved crosshair never showed"
            assert seen[1] - sending < 2.0, \
                f"the saved crosshair came {seen[1] - sending:.2f} s after the live frame, as it expired"
            assert active_profile(program.state()["State"])["Dot"]["Color"] == "#ff0000"
            print(f"#   saved crosshair seen {seen[1] - sending:.2f} s after the last live frame")
        checks.check("a saved state write replaces the live frame at once", save_ends_it)

        frame_path = os.path.join(world.local, "Packages", world.args.family, "LocalState", "reticle.bin")

        def game_bar():
            os.makedirs(os.path.dirname(frame_path), exist_ok=True)
            program.put_state(lambda s: s.update(GameBar=True))
            blue = recoloured(active_profile(program.state()["State"]), "#0000ff")
            expected = frame_file_bytes(*program.preview(blue))
            stored = frame_file_bytes(*program.preview(active_profile(program.state()["State"])))
            assert expected != stored

            def holds(expected_bytes):
                try:
                    with open(frame_path, "rb") as f:
                        return f.read() == expected_bytes
                except OSError:
                    return False
            program.live(blue)
            assert wait_for(lambda: holds(expected), 3, 0.05), "reticle.bin does not hold the live frame"
            assert wait_for(lambda: holds(stored), 5, 0.05), "reticle.bin did not go back to the stored frame"
            program.put_state(lambda s: s.update(GameBar=False))
            assert wait_for(lambda: not os.path.exists(frame_path), 3), "reticle.bin still there"
        checks.check("Game Bar mode: the live frame goes to reticle.bin, then the stored one", game_bar)
        program.action("exit")
        assert program.wait_exit() == 0
    finally:
        program.kill()
        # The later runs expect main's profiles.json as it was.
        if original is not None:
            with open(world.profiles, "wb") as f:
                f.write(original)


def hotkey_taken_run(world, checks):
    holder = subprocess.Popen(["wine", world.helper("hold_hotkey"), "60"], env=world.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    program = None
    try:
        assert holder.stdout.readline().strip() == "held", "the helper could not take Ctrl+Alt+F8"
        program = Veltrane(world)
        program.wait_editor()
        warning = program.state()["Warning"]
        assert warning == HOTKEY_F8_TAKEN, warning
        program.action("exit")
        assert program.wait_exit() == 0
    finally:
        holder.kill()
        holder.wait()
        if program:
            program.kill()


def damaged_state_run(world, checks):
    frame_path = os.path.join(world.local, "Packages", world.args.family, "LocalState", "reticle.bin")
    os.makedirs(os.path.dirname(frame_path), exist_ok=True)
    with open(frame_path, "wb") as f:
        f.write(b"PXL1" + bytes(8))
    with open(world.profiles, "rb") as f:
        good = f.read()
    with open(world.profiles, "wb") as f:
        f.write(b"{")
    program = Veltrane(world)
    try:
        boxes = wait_for(world.boxes, 40, 0.5)
        assert boxes, "no message box appeared"
        handle, text = boxes[0]
        assert text.startswith("повреждён файл настроек C:\\") and text.endswith("\\Veltrane\\profiles.json"), text
        # The box holds the instance mutex without a window: a second launch tries 30 times,
        # 100 ms apart, and then says that the editor is still starting.
        launched = time.monotonic()
        second = subprocess.Popen(["wine", world.args.exe], env=world.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        starting = wait_for(lambda: [b for b in world.boxes() if b[1] == STARTING], 40, 0.25)
        took = time.monotonic() - launched
        assert starting, world.boxes()
        assert took >= 3.0, f"the second launch gave up after {took:.1f} s"
        print(f"#   \"{STARTING}\" after {took:.2f} s")
        world.close_box(starting[0][0])
        assert second.wait(timeout=15) != 0
        assert program.process.poll() is None
        world.close_box(handle)
        code = program.wait_exit(15)
        assert code != 0, "a failed start must not exit with 0"
        assert not os.path.exists(frame_path), "reticle.bin not deleted on the way out"
        with open(world.profiles, "rb") as f:
            assert f.read() == b"{", "the damaged file was touched"
    finally:
        program.kill()
        with open(world.profiles, "wb") as f:
            f.write(good)


def nested(key, size, tail):
    """A JSON object of exactly size bytes: a deep array under key, then the member tail."""
    rest = size - len(key) - len(tail) - 6
    return ('{"%s":%s%s,%s%s}' % (key, "[" * (rest // 2), "]" * (rest // 2), " " * (rest % 2), tail)).encode()


def nested_files_run(world, checks):
    """Files nested a mebibyte deep: profiles.json is refused with the damaged-file box and
    left as it is; settings.json gives the defaults and the warning that names it."""
    settings_path = os.path.join(world.local, "Veltrane", "settings.json")
    with open(world.profiles, "rb") as f:
        good = f.read()
    deep = nested("Profiles", 1 << 20, '"Version":1')
    assert len(deep) == 1 << 20
    with open(world.profiles, "wb") as f:
        f.write(deep)
    program = Veltrane(world)
    try:
        boxes = wait_for(world.boxes, 40, 0.5)
        assert boxes, "no message box appeared"
        handle, text = boxes[0]
        user = os.path.basename(os.path.dirname(os.path.dirname(world.local)))
        expected_path = "C:\\users\\" + user + "\\AppData\\Local\\Veltrane\\profiles.json"
        assert text == "повреждён файл настроек " + expected_path, text
        world.close_box(handle)
        assert program.wait_exit(15) != 0, "a failed start must not exit with 0"
        with open(world.profiles, "rb") as f:
            assert f.read() == deep, "the refused file was touched"
    finally:
        program.kill()
        with open(world.profiles, "wb") as f:
            f.write(good)

    deep = nested("Rules", 1 << 20, '"Version":1')
    with open(settings_path, "wb") as f:
        f.write(deep)
    program = Veltrane(world)
    try:
        program.wait_editor()
        warning = program.state()["Warning"]
        expected_path = expected_path.replace("profiles.json", "settings.json")
        assert warning.startswith("Файл настроек " + expected_path + " повреждён. Горячие клавиши"), warning
        assert program.process.poll() is None
        program.action("exit")
        assert program.wait_exit(20) == 0
        with open(settings_path, "rb") as f:
            assert f.read() == deep, "the refused settings file was touched"
    finally:
        program.kill()
        os.remove(settings_path)


def compose_run(world, checks):
    result = world.run_helper("compose_faults", timeout=60)
    for line in result.stdout.decode("utf-8", "replace").splitlines():
        print(f"#   {line}")
    assert result.returncode == 0, result.returncode


def faults_run(world, checks):
    """Veltrane_faults.exe: the program with fault points that throw while fault.txt asks.
    An exception inside a refresh or an action is reported in the warning line and the
    program keeps running; it still ends normally and deletes reticle.bin."""
    fault_file = os.path.join(os.path.dirname(world.profiles), "fault.txt")
    frame_path = os.path.join(world.local, "Packages", world.args.family, "LocalState", "reticle.bin")
    os.makedirs(os.path.dirname(frame_path), exist_ok=True)
    with open(world.profiles, encoding="utf-8") as f:
        saved = json.load(f)
    with open(world.profiles, "w", encoding="utf-8") as f:
        json.dump(dict(saved, GameBar=True), f, ensure_ascii=False)  # so that reticle.bin exists

    def ask(site, kind):
        with open(fault_file, "w") as f:
            f.write(f"{site} {kind}\n")

    ask("refresh", "out_of_range")  # already the first refresh at start-up
    program = Veltrane(world, exe=world.helper("Veltrane_faults"))
    try:
        program.wait_editor()
        warning = program.state()["Warning"]
        assert warning == "Внутренняя ошибка: vector::_M_range_check: __n (which is 7) >= this->size()", warning
        cases = [  # what the window procedure gets, the fault on its way, the warning line
            ((REFRESH,), "refresh", "bad_alloc", "Недостаточно памяти."),
            ((WM_HOTKEY, 1), "refresh", "filesystem_error", "Внутренняя ошибка: filesystem error: cannot remove"),
            ((WM_HOTKEY, 2), "refresh", "other", "Внутренняя ошибка."),
            ((WM_DISPLAYCHANGE,), "refresh", "out_of_range", "Внутренняя ошибка: vector::_M_range_check"),
            ((OPEN_EDITOR,), "open-editor", "bad_alloc", "Недостаточно памяти."),
            ((TRAY, 0, WM_LBUTTONUP), "open-editor", "filesystem_error", "Внутренняя ошибка: filesystem error"),
        ]
        for message, site, kind, text in cases:
            ask(site, kind)
            world.post(*message)
            assert wait_for(lambda: program.state()["Warning"].startswith(text), 5), \
                (message, kind, program.state()["Warning"])
            assert program.process.poll() is None, f"{message} with {kind}: the program ended"
            os.remove(fault_file)
            world.post(REFRESH)
            assert wait_for(lambda: program.state()["Warning"] == "", 5), (message, program.state()["Warning"])
        assert os.path.exists(frame_path), "reticle.bin was not written"
        ask("refresh", "bad_alloc")
        world.post(REFRESH)
        assert wait_for(lambda: program.state()["Warning"] == "Недостаточно памяти.", 5)
        program.action("exit")
        assert program.wait_exit() == 0, program.process.returncode
        assert not os.path.exists(frame_path), "reticle.bin left behind"
    finally:
        program.kill()
        if os.path.exists(fault_file):
            os.remove(fault_file)
        with open(world.profiles, "w", encoding="utf-8") as f:
            json.dump(saved, f, ensure_ascii=False)


def display_change_run(world, checks):
    """WM_DISPLAYCHANGE from a real change of resolution: Wine's virtual desktop changes its
    size on ChangeDisplaySettingsExW and tells every top-level window."""
    subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Colors", "/v", "Background", "/t", "REG_SZ",
                    "/d", "0 0 0", "/f"], env=world.env, capture_output=True, check=True)
    desktop = f"veltrane,{SCREEN_W}x{SCREEN_H}"
    program = Veltrane(world, desktop=desktop)
    try:
        program.wait_editor()
        read = program.state()
        assert [(d["Width"], d["Height"]) for d in read["Displays"]] == [(SCREEN_W, SCREEN_H)], read["Displays"]
        state = read["State"]
        expect_crosshair(world, program, state, "desktop-before", centre=centre_of(state))
        changed = subprocess.run(["wine", "explorer", f"/desktop={desktop}", world.helper("display_mode"),
                                  "1024", "768"], env=world.env, capture_output=True, timeout=60)
        assert changed.returncode == 0, changed.stdout
        assert wait_for(lambda: [(d["Width"], d["Height"]) for d in program.state()["Displays"]] == [(1024, 768)],
                        10), program.state()["Displays"]
        centre = (1024 // 2 + state["X"], 768 // 2 + state["Y"])
        expect_crosshair(world, program, state, "desktop-after", centre=centre)
        assert Screen(world.display).blank(*centre_of(state), 6), "the crosshair stayed at the old centre"
        program.action("exit")
    finally:
        program.kill()
        world.stop_wineserver()  # ends the virtual desktop


def no_free_port(command):
    """The command in a network namespace of its own whose ephemeral ports are all taken, so
    that the editor service cannot listen. Needs unshare (util-linux) with the right to make
    a network namespace."""
    holder = (
        "import socket, subprocess, sys\n"
        "open('/proc/sys/net/ipv4/ip_local_port_range', 'w').write('61000 61001')\n"
        "held = []\n"
        "for port in (61000, 61001):\n"
        "    s = socket.socket(); s.bind(('127.0.0.1', port)); held.append(s)\n"
        "subprocess.call(['wineserver', '-p'])\n"
        "print('ready', flush=True)\n"
        "sys.exit(subprocess.call(sys.argv[1:]))\n"
    )
    own_user = [] if os.geteuid() == 0 else ["--map-current-user"]
    return ["unshare", "--net", *own_user, sys.executable, "-c", holder, *command]


def failed_start_run(world, checks):
    """The editor service cannot start: by then the window, the hotkeys and the tray icon exist.
    They are gone before the box shows, so nothing re-enters the program while it waits."""
    frame_path = os.path.join(world.local, "Packages", world.args.family, "LocalState", "reticle.bin")
    os.makedirs(os.path.dirname(frame_path), exist_ok=True)
    with open(frame_path, "wb") as f:
        f.write(b"PXL1" + bytes(8))
    # The Wine server owns the sockets: it must start inside the namespace too. That server
    # goes without the desktop's anchor: this program keeps the desktop from its start to the
    # scenario's end, and every other program here starts while it runs.
    world.stop_wineserver(anchor=False)
    process = subprocess.Popen(no_free_port(["wine", world.args.exe]), env=world.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        assert process.stdout.readline().strip() == "ready", "no Wine server in the namespace"
        boxes = wait_for(world.boxes, 60, 0.5)
        assert boxes, "no message box"
        assert len(boxes) == 1, boxes
        assert boxes[0][1] == ("Редактор не запустился: не удалось открыть порт на 127.0.0.1 (код 10048). "
                               "Закройте программы, которые держат много сетевых соединений, или перезагрузите "
                               "компьютер, затем запустите Велтрейн снова."), boxes
        first = boxes[0]
        print(f"#   the box says: {first[1]}")
        assert world.run_helper("post_message", hex(TRAY), 0, hex(WM_LBUTTONUP)).returncode == 2, \
            "the overlay window is still there"
        assert world.run_helper("tray_icon").returncode == 2
        assert "" == world.xdotool("search", "--onlyvisible", "--name", "Wine System Tray").strip(), \
            "the tray still shows an icon"
        held = world.run_helper("hold_hotkey", 1).stdout.decode().strip()
        assert held == "held", f"Ctrl+Alt+F8 is still registered: {held}"
        # A second launch finds the mutex but no window: after its 30 tries it says so itself.
        second = subprocess.Popen(["wine", world.args.exe], env=world.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        starting = wait_for(lambda: [b for b in world.boxes() if b[1] == STARTING], 30, 0.5)
        assert starting, world.boxes()
        assert [b for b in world.boxes() if b[1] != STARTING] == [first], "the first instance showed another box"
        world.close_box(starting[0][0])
        assert second.wait(timeout=15) != 0
        assert process.poll() is None, "the first instance did not wait for its box"
        world.close_box(first[0])
        assert process.wait(timeout=20) != 0, "a failed start must not exit with 0"
        assert not os.path.exists(frame_path), "reticle.bin not deleted on the way out"
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        world.stop_wineserver()  # the next runs want a server with the loopback

def elevated_copy_run(world, checks):
    """A copy that runs as administrator, as a start that is not elevated meets it: its instance
    mutex refuses the access CreateMutexW asks for. The start hands over all the same."""
    holder = subprocess.Popen(["wine", world.helper("hold_instance"), "60"], env=world.env, stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        assert holder.stdout.readline().strip() == "ready", "the stand-in could not hold the mutex"
        holder.stdin.write("window\n")
        holder.stdin.flush()
        assert holder.stdout.readline().strip() == "window"
        for arguments, told in (((), "open-editor"), (("--toggle",), "action 0")):
            before = world.url_count()
            second = subprocess.run(["wine", world.args.exe, *arguments], env=world.env, timeout=30,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            assert holder.stdout.readline().strip() == told, f"{arguments}: the running copy was not told"
            assert second.returncode == 0, (arguments, second.returncode)
            assert world.boxes() == [], world.boxes()
            assert world.url_count() == before, "the second start opened an editor of its own"
        # Started at logon beside it: nothing, at once.
        quiet = subprocess.run(["wine", world.args.exe, "--autostart"], env=world.env, timeout=30,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        assert quiet.returncode == 0 and world.boxes() == []
    finally:
        holder.kill()
        holder.wait()


def tray_at_logon_run(world, checks):
    """The notification area refuses the icon at start (the taskbar not ready yet, as at logon)
    and later takes requests without a "TaskbarCreated": the icon comes on one of the tries,
    and the warning it left goes."""
    busy = subprocess.Popen(["wine", world.helper("busy_tray")], env=world.env, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    program = Veltrane(world)
    try:
        assert busy.stdout.readline().strip() == "ready", "the stand-in tray did not come first"
        program.wait_editor()
        assert wait_for(lambda: program.state()["Warning"] == TRAY_MISSING, 5), program.state()["Warning"]
        busy.stdin.write("go\n")
        busy.stdin.flush()
        assert busy.stdout.readline().strip() == "gone"
        # The tries come 1, 2, 4, 8 s apart from the start; 30 s covers the fourth on a loaded machine.
        assert wait_for(lambda: world.tray_icon() == "present", 30, 0.5), "the icon never came"
        assert wait_for(lambda: program.state()["Warning"] == "", 5), program.state()["Warning"]
        program.action("exit")
        assert program.wait_exit() == 0
        assert world.tray_icon() in ("absent", ""), "the icon stayed after the exit"
    finally:
        program.kill()
        busy.kill()
        busy.wait()


def unix_pid(world, program):
    """The Linux process that runs the program (wine execs its loader in place)."""
    name = os.path.basename(world.args.exe).encode()
    for candidate in [program.process.pid] + [int(p) for p in os.listdir("/proc") if p.isdigit()]:
        try:
            with open(f"/proc/{candidate}/cmdline", "rb") as f:
                if name in f.read():
                    with open(f"/proc/{candidate}/environ", "rb") as f:
                        if world.env["WINEPREFIX"].encode() in f.read():
                            return candidate
        except OSError:
            continue
    raise AssertionError("no process for the program")


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def soak_run(world, checks):
    """State changes and previews through the editor API, after a warm-up: resident memory and
    the GDI and USER object counts stay flat. --soak-changes sets the length (CI runs 200)."""
    changes, warmup = world.args.soak_changes, world.args.soak_warmup
    program = Veltrane(world)
    try:
        program.wait_editor()
        pid = unix_pid(world, program)
        factory = program.state()["State"]
        count = len(factory["Profiles"])

        def change(i):
            def edit(state):
                state["Active"] = i % count
                state["X"], state["Y"] = (i * 7) % 61 - 30, (i * 11) % 41 - 20
                state["Profiles"][state["Active"]]["Color"] = f"#{(i * 2654435761) % 0xFFFFFF:06X}"
            program.put_state(edit)
            profile = dict(factory["Profiles"][i % count], Color=f"#{(i * 40503) % 0xFFFFFF:06X}")
            program.preview(profile)

        def sample(label, done, started):
            time.sleep(1.0)  # the last refresh has run
            counted = world.run_helper("gui_objects")
            assert counted.returncode == 0, f"GDI/USER objects unreadable: {counted.stdout.decode().strip()}"
            line = counted.stdout.decode().split()
            values = dict(zip(line[0::2], line[1::2]))
            row = {"phase": label, "changes": done, "rss": rss_kib(pid), "gdi": int(values["gdi"]),
                   "user": int(values["user"]), "source": values["source"],
                   "seconds": time.monotonic() - started}
            print(f"#   soak {row['phase']:<8} {row['changes']:>5} changes  RSS {row['rss'] / 1024:7.1f} MiB  "
                  f"GDI {row['gdi']:>4}  USER {row['user']:>3}  ({row['source']}, {row['seconds']:.0f} s)",
                  flush=True)
            return row

        started = time.monotonic()
        for i in range(warmup):
            change(i)
        rows = [sample("warm-up", warmup, started)]
        step = max(changes // 4, 1)
        for i in range(changes):
            change(warmup + i)
            if (i + 1) % step == 0 and i + 1 < changes:
                rows.append(sample("running", i + 1, started))
        rows.append(sample("end", changes, started))
        assert program.state()["Warning"] == "", program.state()["Warning"]
        first, last = rows[0], rows[-1]
        assert last["gdi"] - first["gdi"] <= 2, f"GDI objects {first['gdi']} -> {last['gdi']}"
        assert last["user"] == first["user"], f"USER objects {first['user']} -> {last['user']}"
        grown = (last["rss"] - first["rss"]) / 1024
        assert grown <= 8, f"resident memory grew by {grown:.1f} MiB"
        program.action("exit")
        assert program.wait_exit() == 0
    finally:
        program.kill()


# ---------------------------------------------------------------------------- measures

def centre_pixel(display):
    """The root window's pixel at the screen centre; a 1 x 1 capture keeps polling light."""
    result = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "-crop",
                             f"1x1+{SCREEN_W // 2}+{SCREEN_H // 2}", "ppm:-"], capture_output=True)
    # A capture can fail while windows come and go; it counts as nothing seen yet.
    return tuple(result.stdout[-3:]) if result.returncode == 0 and len(result.stdout) >= 3 else (0, 0, 0)


def time_to_pixels(world, command, predicate, timeout=30):
    started = time.monotonic()
    process = subprocess.Popen(command, env=world.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seen = wait_for(lambda: predicate(centre_pixel(world.display)), timeout, 0.02)
    took = time.monotonic() - started
    return process, (took if seen else None)


def cpu_and_rss(pid, seconds):
    def ticks():
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def rss_kib():
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0
    hz = os.sysconf("SC_CLK_TCK")
    before = ticks()
    time.sleep(seconds)
    used = (ticks() - before) / hz
    return used / seconds * 100, rss_kib()


def measure_timings(world, rounds=5):
    """The wall-clock figures that the checks leave alone: how long a second launch takes to
    hand over, and how long the highlight stays on screen after the hotkey."""
    program = Veltrane(world)
    try:
        program.wait_editor()
        program.put_state(lambda s: s.update(X=0, Y=0))
        world.post(WM_HOTKEY, 1)  # hidden: only the highlight shows it
        assert wait_for(lambda: program.state()["State"]["Visible"] is False, 5)
        cx, cy = SCREEN_W // 2, SCREEN_H // 2
        hand_overs, highlights = [], []
        for _ in range(rounds):
            started = time.monotonic()
            subprocess.run(["wine", world.args.exe], env=world.env, timeout=60,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            hand_overs.append(time.monotonic() - started)
        for _ in range(rounds):
            posted = time.monotonic()
            world.post(WM_HOTKEY, 2)
            shown = wait_for(lambda: not Screen(world.display).blank(cx, cy, 45), 5, 0.05)
            seen = time.monotonic()
            gone = wait_for(lambda: Screen(world.display).blank(cx, cy, 45), 30, 0.05)
            if shown and gone:
                highlights.append((seen - posted, time.monotonic() - posted))
        world.post(WM_HOTKEY, 1)
        program.action("exit")
        program.wait_exit()
    finally:
        program.kill()

    def row(name, values):
        values = sorted(values)
        print(f"# measure {name:<34} min {values[0]:6.2f} s  median {values[len(values) // 2]:6.2f} s  "
              f"max {values[-1]:6.2f} s  ({len(values)} runs)", flush=True)
    row("second launch, start to exit", hand_overs)
    row("highlight, hotkey to ring seen", [a for a, _ in highlights])
    row("highlight, hotkey to ring gone", [b for _, b in highlights])


def measure(world, seconds):
    """Start-up to first pixels, idle CPU and memory of Veltrane.exe against empty_window.exe.
    The world's desktop anchor keeps the Wine server running between starts, so each start pays
    the same warm cost; the two programs take turns, three starts each."""
    programs = (
        ("empty_window.exe", ["wine", world.helper("empty_window")], lambda pixel: pixel == (255, 0, 255)),
        ("Veltrane.exe", ["wine", world.args.exe], lambda pixel: pixel != (0, 0, 0)),
    )
    times = {name: [] for name, _, _ in programs}
    for _ in range(3):
        for name, command, predicate in programs:
            process, took = time_to_pixels(world, command, predicate)
            times[name].append(took)
            process.kill()
            process.wait()
            time.sleep(1.5)
    for name, command, predicate in programs:
        process, _ = time_to_pixels(world, command, predicate)
        time.sleep(3)
        cpu, rss = cpu_and_rss(process.pid, seconds)
        process.kill()
        process.wait()
        time.sleep(1.5)
        shown = ", ".join(f"{t:.2f}" if t is not None else "never" for t in times[name])
        print(f"# measure {name}: start to pixels {shown} s; idle CPU {cpu:.2f} % over {seconds} s; "
              f"RSS {rss / 1024:.1f} MiB", flush=True)
    cost = subprocess.run(["wine", world.helper("refresh_cost"), "200"], env=world.env, capture_output=True,
                          timeout=120)
    for line in cost.stdout.decode("utf-8", "replace").splitlines():
        print(f"# measure {line.strip()}")


# ---------------------------------------------------------------------------- main

def widget_family():
    """The widget package's family name, as Veltrane.exe has it."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shell", "package_family.h")
    with open(header) as f:
        return f.read().split('kWidgetPackageFamily[] = L"', 1)[1].split('"', 1)[0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--helpers", required=True)
    parser.add_argument("--family", default=None, help="widget package family (read from package_family.h)")
    parser.add_argument("--measure", action="store_true")
    parser.add_argument("--idle-seconds", type=int, default=60)
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--only", help="comma-separated scenarios: main, live, compose, hotkey, damaged, nested, faults, "
                                       "display, tray-at-logon, elevated-copy, failed-start, soak (the later ones expect main's "
                                       "profiles.json)")
    parser.add_argument("--soak-changes", type=int, default=200, help="state changes (and previews) after warm-up")
    parser.add_argument("--soak-warmup", type=int, default=50)
    args = parser.parse_args()
    args.exe = os.path.abspath(args.exe)
    args.helpers = os.path.abspath(args.helpers)
    if args.family is None:
        args.family = widget_family()

    scenarios = [  # name for --only, what it checks, the run
        ("main", None, main_run),
        ("live", None, live_run),
        ("compose", "compose: a failed SelectObject is an error and nothing is put on screen", compose_run),
        ("hotkey", "a hotkey held by another program becomes the F8 warning", hotkey_taken_run),
        ("damaged", "a damaged profiles.json: message box, non-zero exit, frame file deleted; a second "
                    "launch meanwhile says \"Редактор уже запускается.\"", damaged_state_run),
        ("nested", "profiles.json and settings.json nested 1 MiB deep: the damaged-file box and the "
                   "defaults with their warning, files untouched", nested_files_run),
        ("faults", "exceptions in refreshes and actions become the warning line; the program goes on",
         faults_run),
        ("display", "WM_DISPLAYCHANGE after a change of resolution re-centres the crosshair", display_change_run),
        ("tray-at-logon", "a tray that refuses the icon at start and later takes it without TaskbarCreated: the "
                          "icon comes on a try and its warning goes", tray_at_logon_run),
        ("elevated-copy", "a copy whose instance mutex refuses this start (as an elevated one's does): the start "
                          "hands the editor and an action over, without a box", elevated_copy_run),
        ("failed-start", "the editor service cannot start: window, tray icon and hotkeys go before the one box",
         failed_start_run),
        ("soak", "state changes and previews leave memory and GDI/USER objects flat", soak_run),
    ]
    world = World(args)
    checks = Checks()
    try:
        for name, title, run in scenarios:
            if not chosen(args.only, name):
                continue
            if title is None:
                run(world, checks)
            else:
                checks.check(title, lambda: run(world, checks))
        if args.measure:
            measure_timings(world)
            measure(world, args.idle_seconds)
    finally:
        world.close()
    return checks.exit_code()


if __name__ == "__main__":
    sys.exit(main())
