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

SCREEN_W, SCREEN_H = 1280, 1024
WM_HOTKEY = 0x312
INSTALL_HINT = "Установите виджет и откройте «Велтрейн» из меню Win + G."
HOTKEY_F8_TAKEN = "Ctrl+Alt+F8 занята. Используйте кнопку редактора."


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


def compare_frame(screen, frame, cx, cy, tolerance=2):
    """Counts pixels that differ from the frame premultiplied over the black root window,
    the frame centred on (cx, cy) as the overlay places it."""
    width, height, rgba = frame
    ox, oy = cx - width // 2, cy - height // 2
    bad, lit = 0, 0
    for y in range(height):
        for x in range(width):
            i = (y * width + x) * 4
            want = premultiplied(*rgba[i:i + 4])
            got = screen.at(ox + x, oy + y)
            if any(c > 0 for c in want):
                lit += 1
            if any(abs(w - g) > tolerance for w, g in zip(want, got)):
                bad += 1
    return bad, lit


# ---------------------------------------------------------------------------- world

class World:
    """Private Xvfb, one fresh Wine prefix, the xdg-open stand-in."""

    def __init__(self, args):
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
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            "PATH": self.bin + os.pathsep + os.environ.get("PATH", ""),
        })
        started = time.monotonic()
        subprocess.run(["wineboot", "--init"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env, check=False)
        print(f"# wine prefix ready in {time.monotonic() - started:.1f} s", flush=True)
        users = [u for u in glob.glob(os.path.join(self.env["WINEPREFIX"], "drive_c", "users", "*"))
                 if os.path.basename(u) != "Public"]
        self.local = os.path.join(users[0], "AppData", "Local")
        self.profiles = os.path.join(self.local, "Veltrane", "profiles.json")
        self.local_state = None  # set once the package family is known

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
        return subprocess.run(["wine", self.helper(name), *map(str, args)], env=self.env, capture_output=True,
                              timeout=timeout)

    def post(self, message, wparam=0):
        result = self.run_helper("post_message", hex(message), wparam)
        assert result.returncode == 0, f"post_message failed: {result.returncode}"

    def url_count(self):
        if not os.path.exists(self.urls):
            return 0
        with open(self.urls) as f:
            return len(f.read().split())

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)
        self.xvfb.terminate()
        self.xvfb.wait()
        if not self.args.keep:
            shutil.rmtree(self.root, ignore_errors=True)
        else:
            print(f"# kept {self.root} (display {self.display})")


class Veltrane:
    """One run of the program and its editor API."""

    def __init__(self, world):
        self.world = world
        self.started = time.monotonic()
        self.urls_before = world.url_count()
        self.process = subprocess.Popen(["wine", world.args.exe], env=world.env,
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

    def put_state(self, change):
        current = self.state()
        state = current["State"]
        change(state)
        status, body = self.api("PUT", "/api/state", {"State": state, "Revision": current["Revision"]})
        assert status == 200, (status, body.decode(errors="replace"))

    def preview(self, profile):
        status, body = self.api("POST", "/api/preview", profile)
        assert status == 200, (status, body)
        return decode_png(body)

    def action(self, name):
        status, body = self.api("POST", "/api/action", {"Action": name})
        assert status == 204, (status, body)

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


def centre_of(state):
    return SCREEN_W // 2 + state["X"], SCREEN_H // 2 + state["Y"]


def active_profile(state):
    return state["Profiles"][state["Active"]]


def expect_crosshair(world, program, state, where):
    frame = program.preview(active_profile(state))
    cx, cy = centre_of(state)

    def matches():
        bad, lit = compare_frame(Screen(world.display), frame, cx, cy)
        return (bad, lit) if bad == 0 and lit > 0 else None

    found = wait_for(matches, 5, 0.25)
    if not found:
        bad, lit = compare_frame(Screen(world.display), frame, cx, cy)
        Screen(world.display).save(os.path.join(world.root, f"{where}.png"), world.display)
        raise AssertionError(f"{where}: {bad} of {frame[0] * frame[1]} pixels differ ({lit} lit)")
    return frame


def main_run(world, checks):
    program = Veltrane(world)
    state = {}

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
        world.post(WM_HOTKEY, 2)
        cx, cy = centre_of(state)

        def ring():
            screen = Screen(world.display)
            return all(screen.at(x, y)[0] > 150 and screen.at(x, y)[2] < screen.at(x, y)[0]
                       for x, y in ((cx + 40, cy), (cx - 41, cy), (cx, cy + 40), (cx, cy - 41)))
        assert wait_for(ring, 3, 0.05), "no amber ring of radius 40"
        seen = time.monotonic()
        gone = wait_for(lambda: Screen(world.display).blank(cx, cy, 45), 9, 0.1)
        lasted = time.monotonic() - seen
        assert gone, "the highlight never ended"
        # 5 s plus up to one 500 ms tick, less the delay before the ring was first seen.
        assert 4.0 <= lasted <= 7.0, f"the highlight lasted {lasted:.1f} s"
        print(f"#   highlight seen for {lasted:.2f} s")
        world.post(WM_HOTKEY, 1)
        expect_crosshair(world, program, state, "after-highlight")
    checks.check("WM_HOTKEY 2 shows the highlight ring for about five seconds", highlight)

    def hand_over():
        before = world.url_count()
        started = time.monotonic()
        second = subprocess.run(["wine", world.args.exe], env=world.env, timeout=20,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        took = time.monotonic() - started
        assert second.returncode == 0, second.returncode
        assert took < 5, f"the second launch took {took:.1f} s"
        assert wait_for(lambda: world.url_count() > before, 5), "the running instance did not open the editor"
        assert program.process.poll() is None
    checks.check("a second launch hands over, exits 0 and the first opens the editor", hand_over)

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
        box = world.run_helper("message_box", 20, timeout=40)
        assert box.returncode == 0, "no message box appeared"
        text = box.stdout.decode("utf-8")
        assert text.startswith("повреждён файл настроек C:\\") and text.endswith("\\Veltrane\\profiles.json"), text
        code = program.wait_exit(15)
        assert code != 0, "a failed start must not exit with 0"
        assert not os.path.exists(frame_path), "reticle.bin not deleted on the way out"
        with open(world.profiles, "rb") as f:
            assert f.read() == b"{", "the damaged file was touched"
    finally:
        program.kill()
        with open(world.profiles, "wb") as f:
            f.write(good)


# ---------------------------------------------------------------------------- measures

def centre_pixel(display):
    """The root window's pixel at the screen centre; a 1 x 1 capture keeps polling light."""
    data = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "-crop",
                           f"1x1+{SCREEN_W // 2}+{SCREEN_H // 2}", "ppm:-"], check=True, capture_output=True).stdout
    return tuple(data[-3:])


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


def measure(world, seconds):
    """Start-up to first pixels, idle CPU and memory of Veltrane.exe against empty_window.exe.
    The Wine server is kept running between starts, so each start pays the same warm cost;
    the two programs take turns, three starts each."""
    subprocess.run(["wineserver", "-p"], env=world.env, check=False)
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

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--helpers", required=True)
    parser.add_argument("--family", default=None, help="widget package family (read from package_family.h)")
    parser.add_argument("--measure", action="store_true")
    parser.add_argument("--idle-seconds", type=int, default=60)
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    args.exe = os.path.abspath(args.exe)
    args.helpers = os.path.abspath(args.helpers)
    if args.family is None:
        header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shell", "package_family.h")
        with open(header) as f:
            args.family = f.read().split('kWidgetPackageFamily[] = L"', 1)[1].split('"', 1)[0]

    world = World(args)
    checks = Checks()
    try:
        main_run(world, checks)
        checks.check("a hotkey held by another program becomes the F8 warning",
                     lambda: hotkey_taken_run(world, checks))
        checks.check("a damaged profiles.json: message box, non-zero exit, frame file deleted",
                     lambda: damaged_state_run(world, checks))
        if args.measure:
            measure(world, args.idle_seconds)
    finally:
        world.close()
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
