#!/usr/bin/env python3
"""End-to-end checks of veltrane, the X11 program, on a private Xvfb with a compositor.

Runs the real program with a private runtime folder, data folder and session bus, a stand-in
for xdg-open first in PATH that records what it is asked to open, and x_stand_in for the game
window below (a test pattern that records the clicks it gets) and for the display settings.
Drives the program through its editor API (the address read from the forwarding page, as the
browser would) and looks at the screen through root-window captures.

    linux_e2e.py --exe build/native/linux/veltrane --stand-in build/native/tests/linux/x_stand_in
                 --watcher build/native/tests/linux/tray/tray_watcher
                 [--only main,monitors,handover,compositor,failed-start,hotkeys,aim,live,rules,tray,autostart,robust]
                 [--keep]

The tray is looked at with gdbus (libglib2.0-bin) against tray_watcher, a StatusNotifierWatcher
of the test's own on the private bus. Standard library otherwise. Prints "N passed, N failed" at the end; exit code 1 on any failure.
"""
import argparse
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shell"))
from wine_e2e import (Checks, EditorAPI, Screen, chosen, first_capture, premultiplied, recoloured,  # noqa: E402
                      wait_for)

SCREEN_W, SCREEN_H = 1280, 720
PATTERN = (40, 90, 160)   # x_stand_in's pattern colour
STRIPE = (224, 192, 32)   # and its stripes: 8 pixels wide at every 64th column
NO_COMPOSITOR = ("Композитор не запущен: прицел показан без полупрозрачных краёв. Включите композитинг в настройках "
                 "рабочего стола или запустите композитор (например, picom или xcompmgr).")
STARTING = "Редактор уже запускается."
TAKEN = " занята. Используйте кнопку редактора."
KEPT = " на Linux переключает консоли, и Велтрейн не получит это сочетание."
TRAY_MISSING = "Значок в области уведомлений недоступен. Чтобы открыть редактор, запустите veltrane ещё раз."
NO_RUNTIME = ("veltrane: Не заданы переменные XDG_RUNTIME_DIR и HOME (или пути в них не абсолютные): негде открыть "
              "канал для второго запуска.\n")
X_LOST = "Связь с X-сервером потеряна: Велтрейн завершает работу.\n"
HIGHLIGHT = (0xFF, 0xC6, 0x55)  # the highlight ring's amber, opaque from radius 38 to 42
# What AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer print.
SANITIZER_REPORT = re.compile(r"==\d+==(ERROR|WARNING)|runtime error:|^SUMMARY: \w*Sanitizer", re.M)
TRAY_LABELS = ["Открыть редактор", "Показать / скрыть прицел", "Подсветить на 5 секунд", "Следующий профиль",
               "Предыдущий профиль",
               "Запускать вместе с системой", "Выход"]


def first_line(process, timeout, failure):
    """The first line a process prints on its stdout, read within the time given."""
    line = []
    reader = threading.Thread(target=lambda: line.append(process.stdout.readline().strip()), daemon=True)
    reader.start()
    reader.join(timeout)
    assert line and line[0], f"{failure} within {timeout} s"
    return line[0]


def pattern_at(x, y):
    return STRIPE if x % 64 < 8 else PATTERN


def compare_over_pattern(screen, frame, cx, cy, tolerance=2):
    """Counts pixels that differ from the frame blended (premultiplied, over) onto the
    stand-in's pattern, the frame centred on (cx, cy); and the pixels the frame lights."""
    width, height, rgba = frame
    ox, oy = cx - width // 2, cy - height // 2
    bad, lit = 0, 0
    for y in range(height):
        for x in range(width):
            i = (y * width + x) * 4
            a = rgba[i + 3]
            below = pattern_at(ox + x, oy + y)
            want = tuple(c + (b * (255 - a) + 127) // 255 for c, b in zip(premultiplied(*rgba[i:i + 4]), below))
            if a > 0:
                lit += 1
            if any(abs(w - g) > tolerance for w, g in zip(want, screen.at(ox + x, oy + y))):
                bad += 1
    return bad, lit


def nothing_at(world, frame, cx, cy, timeout=5):
    """Waits until the screen shows only the pattern where the frame would be, centred on (cx, cy)."""
    width, height, _ = frame
    clear = (width, height, bytes(width * height * 4))
    if wait_for(lambda: compare_over_pattern(Screen(world.display), clear, cx, cy)[0] == 0, timeout, 0.05):
        return
    bad, _ = compare_over_pattern(Screen(world.display), clear, cx, cy)
    shot = os.path.join(world.root, f"nothing-{cx}-{cy}.png")
    subprocess.run(["import", "-display", world.display, "-window", "root", shot], check=False)
    raise AssertionError(f"at {cx},{cy}: {bad} pixels still differ from the pattern; see {shot}")


def ring_pixels(screen, cx, cy):
    """The screen on the highlight ring's middle circle (radius 40) at its four ends and four
    diagonals: away from the profile's dot, and on both the pattern and its stripes."""
    return [screen.at(cx + dx, cy + dy) for dx, dy in ((40, 0), (-41, 0), (0, 40), (0, -41),
                                                       (28, 28), (-29, 28), (28, -29), (-29, -29))]


def ring_at(screen, cx, cy):
    """Whether the amber highlight ring shows around (cx, cy)."""
    return all(max(abs(a - b) for a, b in zip(pixel, HIGHLIGHT)) <= 2 for pixel in ring_pixels(screen, cx, cy))


def over_pattern(frame, cx, cy):
    """A test of a capture: does it show the frame blended over the pattern at (cx, cy)?"""
    def matches(screen):
        bad, lit = compare_over_pattern(screen, frame, cx, cy)
        return bad == 0 and lit > 0
    return matches


def padded(frame, least):
    """The frame with transparent borders, at least `least` pixels wide and high, centred alike."""
    width, height, rgba = frame
    grow_x, grow_y = max(0, (least - width + 1) // 2), max(0, (least - height + 1) // 2)
    row = bytes(4 * grow_x)
    rows = [bytes(4 * (width + 2 * grow_x))] * grow_y
    body = [row + rgba[y * width * 4:(y + 1) * width * 4] + row for y in range(height)]
    return width + 2 * grow_x, height + 2 * grow_y, b"".join(rows + body + rows)


def unused_displays(numbers):
    """The X display numbers among these that no server holds (neither a lock nor a socket)."""
    return [n for n in numbers if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}")]


class World:
    """Private Xvfb with xcompmgr and a session bus, private XDG folders, the xdg-open stand-in."""

    def __init__(self, args):
        self.args = args
        self.root = tempfile.mkdtemp(prefix="veltrane-linux-e2e-")
        self.processes = []
        self.display = self._start_xvfb()
        self.runtime = os.path.join(self.root, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.data = os.path.join(self.root, "data")
        self.bin = os.path.join(self.root, "bin")
        os.makedirs(self.bin)
        self.opened = os.path.join(self.root, "opened.txt")
        self.opener_fds = os.path.join(self.root, "opener-fds.txt")
        # Each line: when it was asked (seconds since the epoch, as time.time()), then what.
        with open(os.path.join(self.bin, "xdg-open"), "w") as f:
            f.write('#!/bin/sh\nprintf "%s %s\\n" "$(date +%s.%N)" "$*" >> "' + self.opened + '"\n'
                    # What it inherited, one line per run: the targets of its descriptors.
                    'for fd in /proc/$$/fd/*; do printf "%s " "$(readlink "$fd")"; done >> "' + self.opener_fds + '"\n'
                    'echo >> "' + self.opener_fds + '"\n'
                    'exit "${OPEN_STATUS:-0}"\n')
        os.chmod(os.path.join(self.bin, "xdg-open"), 0o755)
        # Which desktop entry opens HTML files: none unless a check says (HTML_HANDLER).
        with open(os.path.join(self.bin, "xdg-mime"), "w") as f:
            f.write('#!/bin/sh\n[ "$*" = "query default text/html" ] && [ -n "$HTML_HANDLER" ] && echo "$HTML_HANDLER"\n'
                    'exit 0\n')
        os.chmod(os.path.join(self.bin, "xdg-mime"), 0o755)
        self.env = {
            "PATH": self.bin + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.root,
            "DISPLAY": self.display,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_DATA_HOME": self.data,
            "XDG_CONFIG_HOME": os.path.join(self.root, "config"),
            "LANG": "C.UTF-8",
        }
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"):
            if name in os.environ:
                self.env[name] = os.environ[name]
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"], env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.processes.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = first_line(bus, 60, "dbus-daemon printed no address")
        self.programs = []  # every run of veltrane, for the check of what it wrote
        self.compositor = None
        self.start_compositor()
        self.clicks = os.path.join(self.root, "clicks.txt")
        self.games = []

    def _start_xvfb(self):
        for number in unused_displays(range(141, 190)):
            xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
                                     "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(50):
                if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                    self.processes.append(xvfb)
                    return f":{number}"
                time.sleep(0.1)
            xvfb.kill()
            xvfb.wait()
        raise RuntimeError("no free X display")

    def start_compositor(self):
        self.compositor = subprocess.Popen(["xcompmgr"], env=self.env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
        self.processes.append(self.compositor)
        # xcompmgr owns _NET_WM_CM_S0 once it runs; the stand-in cannot tell, so give it a moment.
        time.sleep(0.3)

    def stop_compositor(self):
        self.compositor.terminate()
        self.compositor.wait()

    def stand_in(self, *args):
        return subprocess.run([self.args.stand_in, *args], env=self.env, capture_output=True, text=True,
                              timeout=10).stdout

    def start_game(self):
        """Maps a full-screen pattern window on top of everything; returns once it is drawn."""
        game = subprocess.Popen([self.args.stand_in, "pattern", self.clicks], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        self.processes.append(game)
        assert game.stdout.readline().strip() == "ready", "the stand-in game did not come up"
        self.games.append(game)
        return game

    def pattern_below(self):
        """The pattern window a scenario checks the crosshair over, started once for the run."""
        if not self.games:
            self.start_game()

    def overlay(self):
        """(x, y, width, height, viewable, on top) of the overlay window, or None."""
        words = self.stand_in("overlay").split()
        if len(words) != 7:
            return None
        return (*map(int, words[:5]), words[5] == "top")

    def overlay_shown_above(self):
        """"clear" when no window above the overlay shows pixels over it, else "covered:" and
        the first such window; None without an overlay."""
        words = self.stand_in("overlay").split()
        return words[6] if len(words) == 7 else None

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True,
                              timeout=10).stdout

    def gdbus(self, *args):
        result = subprocess.run(["gdbus", "call", "--session", *args[:6], "--", *args[6:]], env=self.env, capture_output=True,
                                text=True, timeout=10)
        assert result.returncode == 0, result.stderr
        return result.stdout

    def openings(self):
        """What xdg-open was asked to open, in order: [(time.time() of the request, argument)]."""
        if not os.path.exists(self.opened):
            return []
        with open(self.opened) as f:
            return [(float(when), what) for when, what in (line.split(" ", 1) for line in f.read().splitlines())]

    def opened_lines(self):
        return [what for _, what in self.openings()]

    def opened_since(self, moment):
        return [what for when, what in self.openings() if when >= moment]

    def opened_once_more(self, asked, since):
        """What xdg-open was asked to open from `since` on, read once a request made from `asked`
        on is there and no xdg-open stand-in runs any more. The program spawns its openings in
        order, so every one it spawned before that request has been written down by then."""
        assert wait_for(lambda: self.opened_since(asked), 5, 0.02), "no editor was opened"
        stand_in = os.path.join(self.bin, "xdg-open")
        assert wait_for(lambda: not any(stand_in in line for line in command_lines()), 5, 0.02), \
            "an xdg-open stand-in still runs"
        return self.opened_since(since)

    def quiet(self, first):
        """Every run of the program from the first-th on has ended (stopped here if need be)
        and wrote nothing: a sanitizer report or any other text fails."""
        for program in self.programs[first:]:
            out, err = program.written()
            assert not SANITIZER_REPORT.search(out + err), f"sanitizer report from {program.arguments}:\n{out}{err}"
            assert (out, err) == ("", ""), f"{program.arguments} wrote stdout {out!r}, stderr {err!r}"

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self.args.keep:
            print(f"# kept {self.root} (display {self.display})")
        else:
            shutil.rmtree(self.root, ignore_errors=True)


class Veltrane(EditorAPI):
    """One run of the program and its editor API."""

    def __init__(self, world, *arguments, env=None):
        self.world = world
        self.arguments = ["veltrane", *arguments]
        self.opened_before = len(world.opened_lines())
        self.started = time.monotonic()
        self.started_at = time.time()
        self.process = subprocess.Popen([world.args.exe, *arguments], env=env or world.env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        world.processes.append(self.process)
        world.programs.append(self)
        # Read as it comes, so a full pipe never stalls the program and a report is kept.
        self.output = {"out": [], "err": []}
        self.readers = [threading.Thread(target=self._read, args=(stream, self.output[name]), daemon=True)
                        for name, stream in (("out", self.process.stdout), ("err", self.process.stderr))]
        for reader in self.readers:
            reader.start()
        self.base = self.key = None

    @staticmethod
    def _read(stream, into):
        for line in stream:
            into.append(line)

    def written(self):
        """(stdout, stderr) of the whole run; ends the run first if it still goes, so that
        what a sanitizer prints at exit is there too."""
        self.stop()
        for reader in self.readers:
            reader.join(timeout=10)
        return "".join(self.output["out"]), "".join(self.output["err"])

    def wait_editor(self, timeout=10):
        """Waits until xdg-open was asked to open the forwarding page; reads the address in it."""
        forward = os.path.join(self.world.runtime, "veltrane", "editor.html")
        opened = wait_for(lambda: len(self.world.opened_lines()) > self.opened_before, timeout, 0.02)
        if not opened:
            raise AssertionError(f"the editor was never opened (exit {self.process.poll()})")
        assert self.world.opened_lines()[-1] == forward, self.world.opened_lines()
        with open(forward) as f:
            found = re.search(r'location\.replace\("(http://127\.0\.0\.1:\d+)/#([A-Za-z0-9_-]+)"\)', f.read())
        assert found, "no address in the forwarding page"
        self.base, self.key = found.group(1), found.group(2)
        return forward

    def frame(self, index=None):
        """A profile (the active one unless told) as the program renders it (straight-alpha RGBA)."""
        state = self.state()["State"]
        return self.preview(state["Profiles"][state["Active"] if index is None else index])

    def stop(self, sig=signal.SIGTERM, timeout=10):
        if self.process.poll() is None:
            self.process.send_signal(sig)
        return self.process.wait(timeout=timeout)


def crosshair_at(world, frame, cx, cy, timeout=5):
    """Waits until the screen shows the frame blended over the pattern at (cx, cy)."""
    def matches():
        bad, lit = compare_over_pattern(Screen(world.display), frame, cx, cy)
        return bad == 0 and lit > 0
    if wait_for(matches, timeout, 0.1):
        return
    bad, lit = compare_over_pattern(Screen(world.display), frame, cx, cy)
    shot = os.path.join(world.root, f"crosshair-{cx}-{cy}.png")
    subprocess.run(["import", "-display", world.display, "-window", "root", shot], check=False)
    raise AssertionError(f"at {cx},{cy}: {bad} of {frame[0] * frame[1]} pixels differ ({lit} lit); see {shot}")


def crosshair_time(world, program, cx, cy, timeout=5):
    """Milliseconds from the program's start until the centre pixel leaves the pattern."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if Screen(world.display).at(cx, cy) != pattern_at(cx, cy):
            return (time.monotonic() - program.started) * 1000
    raise AssertionError("the crosshair never came on screen")


def command_lines():
    """Every readable process command line on the machine, as text."""
    lines = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                lines.append(f.read().replace(b"\0", b" ").decode(errors="replace"))
        except OSError:
            pass  # a process that ended meanwhile
    return lines


# ---------------------------------------------------------------------------- scenarios

def main_run(world, checks):
    world.start_game()
    program = Veltrane(world)
    cx, cy = SCREEN_W // 2, SCREEN_H // 2
    holder = {}

    def started():
        holder["ms"] = crosshair_time(world, program, cx, cy)
        program.wait_editor()
        print(f"# start to crosshair on screen: {holder['ms']:.0f} ms", flush=True)
    checks.check("the program starts and opens the editor through the forwarding page", started)
    if program.key is None:
        program.stop()
        return

    def private_files():
        runtime = os.path.join(world.runtime, "veltrane")
        assert stat.S_IMODE(os.lstat(runtime).st_mode) == 0o700, oct(os.lstat(runtime).st_mode)
        page = os.path.join(runtime, "editor.html")
        assert stat.S_IMODE(os.lstat(page).st_mode) == 0o600, oct(os.lstat(page).st_mode)
        assert stat.S_ISSOCK(os.lstat(os.path.join(runtime, "instance.sock")).st_mode)
    checks.check("the runtime folder is 0700 and the forwarding page 0600", private_files)

    frame = {}

    def blended():
        frame["value"] = program.frame()
        crosshair_at(world, frame["value"], cx, cy)
        assert world.overlay()[4] == 1
    checks.check("the crosshair is blended over the window below at the monitor centre", blended)

    def click_through():
        world.xdotool("mousemove", cx, cy, "click", "1")
        wait_for(lambda: os.path.exists(world.clicks) and os.path.getsize(world.clicks) > 0, 5)
        with open(world.clicks) as f:
            assert f.read().splitlines() == [f"{cx} {cy} 1"]
    checks.check("a click at the crosshair reaches the window below", click_through)

    def raised():
        world.start_game()  # maps over everything, the overlay included
        assert wait_for(lambda: world.overlay() and world.overlay()[5], 3, 0.05), world.overlay()
        crosshair_at(world, frame["value"], cx, cy)
    checks.check("a window mapped over the crosshair is passed again within the 500 ms tick", raised)

    def offset():
        program.put_state(lambda s: s.update(X=-100, Y=50))
        crosshair_at(world, frame["value"], cx - 100, cy + 50)
    checks.check("the offset moves the crosshair", offset)

    def no_game_bar():
        import json
        status, body = program.api("GET", "/api/settings")
        assert status == 200 and json.loads(body)["GameBar"] is False, body
        program.put_state(lambda s: s.update(X=0, Y=0, GameBar=True))
        crosshair_at(world, frame["value"], cx, cy)
    checks.check("no Game Bar output is offered; a stored Game Bar choice still shows the window", no_game_bar)

    def exit_action():
        status, _ = program.api("POST", "/api/action", {"Action": "exit"})
        assert status == 204
        assert program.process.wait(timeout=10) == 0
        assert not os.path.exists(os.path.join(world.runtime, "veltrane", "instance.sock"))
        assert not os.path.exists(os.path.join(world.runtime, "veltrane", "editor.html"))
    checks.check("the exit action ends the program with 0 and removes its socket and page", exit_action)
    program.stop()


def monitors_run(world, checks):
    world.pattern_below()
    program = Veltrane(world, "--autostart")
    listed = {}

    def autostart_opens_nothing():
        assert wait_for(lambda: world.overlay() and world.overlay()[4] == 1, 5), "no overlay"
        # A start opens the editor after its first frame. Only the opening a second start asks
        # for shows that the program has gone past that point: then that one alone is there.
        handed = time.time()
        assert Veltrane(world).process.wait(timeout=10) == 0
        forward = os.path.join(world.runtime, "veltrane", "editor.html")
        opened = world.opened_once_more(handed, program.started_at)
        program.wait_editor()  # the editor's address, from the page the hand-over opened
        assert opened == [forward], f"--autostart opened the editor: {opened}"
    checks.check("started with --autostart, the program opens no editor; a second start opens it once",
                 autostart_opens_nothing)

    def two_monitors():
        listed["text"] = world.stand_in("monitors")
        print("# " + listed["text"].strip().replace("\n", "; "), flush=True)
        # Xvfb keeps its own monitor "screen" (the whole output) beside the two set.
        wanted = [("LEFT", 640, 720, True, 0, 0), ("RIGHT", 640, 720, False, 640, 0),
                  ("screen", 1280, 720, False, 0, 0)]
        seen = lambda: [(d["ID"], d["Width"], d["Height"], d["Primary"], d["Left"], d["Top"])
                        for d in program.state()["Displays"] or []]
        assert wait_for(lambda: seen() == wanted, 5), seen()
        frame = program.frame()
        program.put_state(lambda s: s.update(Monitor="RIGHT"))
        crosshair_at(world, frame, SCREEN_W * 3 // 4, SCREEN_H // 2)
        program.put_state(lambda s: s.update(Monitor=""))
        crosshair_at(world, frame, SCREEN_W // 4, SCREEN_H // 2)
    checks.check("RandR monitors: the primary first, the chosen one holds the crosshair", two_monitors)
    assert program.stop() == 0


def handover_run(world, checks):
    program = Veltrane(world)

    def handed():
        program.wait_editor()
        before = len(world.opened_lines())
        second = Veltrane(world)
        assert second.process.wait(timeout=10) == 0
        assert wait_for(lambda: len(world.opened_lines()) == before + 1, 5), world.opened_lines()
        assert world.opened_lines()[-1] == os.path.join(world.runtime, "veltrane", "editor.html")
        quietly = time.time()
        autostarted = Veltrane(world, "--autostart")
        assert autostarted.process.wait(timeout=10) == 0
        # The running copy takes up starts in order: a plain start's opening comes after any
        # the --autostart start had brought.
        plainly = time.time()
        assert Veltrane(world).process.wait(timeout=10) == 0
        forward = os.path.join(world.runtime, "veltrane", "editor.html")
        opened = world.opened_once_more(plainly, quietly)
        assert opened == [forward], f"--autostart handed over: {opened}"
        holders = [line for line in command_lines() if program.key in line]
        assert not holders, holders
        assert program.process.poll() is None
    checks.check("a second start hands over, the first opens the editor; the key is on no command line",
                 handed)

    def shortcut():
        # What a desktop's own shortcut runs: the action goes to the running copy, no editor opens.
        cx, cy = SCREEN_W // 2, SCREEN_H // 2
        world.pattern_below()
        frame = program.frame()
        crosshair_at(world, frame, cx, cy)
        before = len(world.opened_lines())
        for shown in (False, True):
            second = Veltrane(world, "--toggle")
            assert second.process.wait(timeout=10) == 0
            if shown:
                crosshair_at(world, frame, cx, cy)
            else:
                nothing_at(world, frame, cx, cy)
            assert program.state()["State"]["Visible"] is shown
        assert len(world.opened_lines()) == before, world.opened_lines()
        assert program.process.poll() is None
    checks.check("veltrane --toggle hides the running copy's crosshair and shows it again, opening no editor",
                 shortcut)

    def signalled():
        assert program.stop(signal.SIGINT) == 0
        assert not os.path.exists(os.path.join(world.runtime, "veltrane", "instance.sock"))
    checks.check("SIGINT ends the program with 0 through its clean-ups", signalled)


def compositor_run(world, checks):
    program = Veltrane(world)
    program.wait_editor()

    def warned():
        assert NO_COMPOSITOR not in program.state()["Warning"], program.state()["Warning"]
        world.stop_compositor()
        assert wait_for(lambda: NO_COMPOSITOR in program.state()["Warning"], 5), program.state()["Warning"]
        world.start_compositor()
        assert wait_for(lambda: NO_COMPOSITOR not in program.state()["Warning"], 5), program.state()["Warning"]
    checks.check("without a compositor the warning line says so, and stops once one runs", warned)
    assert program.stop() == 0


def failed_start_run(world, checks):
    def no_runtime():
        # su and sudo -u leave no XDG_RUNTIME_DIR: a private folder under the cache serves.
        env = dict(world.env)
        del env["XDG_RUNTIME_DIR"]
        folder = os.path.join(world.root, ".cache", "veltrane", "runtime")
        program = Veltrane(world, env=env)
        assert wait_for(lambda: len(world.opened_lines()) > program.opened_before, 10, 0.02), \
            f"the editor was never opened (exit {program.process.poll()})"
        assert world.opened_lines()[-1] == os.path.join(folder, "editor.html"), world.opened_lines()
        assert stat.S_IMODE(os.lstat(folder).st_mode) == 0o700, oct(os.lstat(folder).st_mode)
        assert stat.S_ISSOCK(os.lstat(os.path.join(folder, "instance.sock")).st_mode)
        assert program.stop() == 0
        assert not os.path.exists(os.path.join(folder, "instance.sock"))
    checks.check("without XDG_RUNTIME_DIR the program runs from a 0700 folder under the cache", no_runtime)

    def no_folder_at_all():
        env = dict(world.env)
        del env["XDG_RUNTIME_DIR"]
        del env["HOME"]
        result = subprocess.run([world.args.exe], env=env, capture_output=True, text=True, timeout=10)
        assert result.returncode == 1, result
        assert (result.stdout, result.stderr) == ("", NO_RUNTIME), result
    checks.check("with neither XDG_RUNTIME_DIR nor HOME the start fails with 1 and says why", no_folder_at_all)


def robust_run(world, checks):
    """The ends of a run: what the next copy finds, what the browser inherits, a lost X server;
    the overlay's names and its raise check."""
    world.pattern_below()
    folder = os.path.join(world.runtime, "veltrane")
    socket_path, page = os.path.join(folder, "instance.sock"), os.path.join(folder, "editor.html")
    cx, cy = SCREEN_W // 2, SCREEN_H // 2

    def inherited_nothing():
        program = Veltrane(world)
        program.wait_editor()
        assert program.stop() == 0
        with open(world.opener_fds) as f:
            last = f.read().splitlines()[-1].split()
        assert len(last) >= 3, last  # the standard three at least: the stand-in did write them
        assert not [target for target in last if target.startswith("socket:")], last
    checks.check("xdg-open inherits no socket of the program (the editor's port closes with it)",
                 inherited_nothing)

    def lock_last():
        import fcntl
        import socket as sockets
        program = Veltrane(world)
        program.wait_editor()
        assert os.path.exists(socket_path) and os.path.exists(page)
        with open(os.path.join(folder, "instance.lock"), "a") as lock:
            program.process.send_signal(signal.SIGTERM)
            taken = False
            deadline = time.monotonic() + 10
            while not taken and time.monotonic() < deadline:
                try:
                    fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                    taken = True
                except BlockingIOError:
                    pass
            assert taken, "the lock was never let go"
            # What a copy that takes the lock now finds, and what it makes must stay.
            left = [name for name in (socket_path, page) if os.path.exists(name)]
            assert not left, f"the lock was free while the old copy still had {left}"
            listener = sockets.socket(sockets.AF_UNIX)
            listener.bind(socket_path)
            with open(page, "w") as f:
                f.write("the next copy's page")
            assert program.process.wait(timeout=10) == 0
            assert os.path.exists(socket_path) and os.path.exists(page), "the old copy removed the next one's files"
            listener.close()
            os.remove(socket_path)
            os.remove(page)
    checks.check("the lock is let go after the clean-ups: the next copy's socket and page stay", lock_last)

    def opener_failed():
        env = dict(world.env, OPEN_STATUS="3")
        program = Veltrane(world, env=env)
        program.wait_editor()
        failed = "Не удалось открыть браузер по умолчанию."
        shown = wait_for(lambda: failed in program.state()["Warning"], 5)
        warning = program.state()["Warning"]
        assert program.stop() == 0
        assert shown, warning
        out, err = program.written()
        assert (out, err) == ("", "veltrane: " + failed + " xdg-open завершился с кодом 3.\n"), (out, err)
        world.programs.remove(program)  # its output is the one checked here
    checks.check("an xdg-open that ends with a failure puts the browser's failure on the warning line",
                 opener_failed)

    def names():
        program = Veltrane(world)
        program.wait_editor()
        assert wait_for(lambda: world.overlay() and world.overlay()[4] == 1, 5), "no overlay"
        window = world.xdotool("search", "--classname", "^veltrane$").split()
        seen = subprocess.run(["xprop", "-id", window[0], "WM_NAME", "_NET_WM_NAME"], env=world.env,
                              capture_output=True, text=True, timeout=10).stdout.splitlines() if window else []
        program.stop()
        assert len(window) == 1, window
        assert seen == ['WM_NAME(STRING) = "Veltrane"', '_NET_WM_NAME(UTF8_STRING) = "Велтрейн"'], seen
    checks.check("the overlay's WM_NAME is Latin-1 and its _NET_WM_NAME the Russian name in UTF-8", names)

    def no_raise_fight():
        program = Veltrane(world)
        program.wait_editor()
        frame = program.frame()
        crosshair_at(world, frame, cx, cy)
        lines = []

        def mapped(*place):
            line = subprocess.Popen([world.args.stand_in, "window", *map(str, place)], env=world.env,
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            world.processes.append(line)
            assert line.stdout.readline().strip() == "ready"
            lines.append(line)
            return line
        # Another overlay over the crosshair is passed (the tick runs) ...
        over = mapped(cx - 50, cy - 50, 100, 100)
        assert wait_for(lambda: world.overlay() and world.overlay()[5], 3, 0.05), world.overlay()
        over.stdin.close()
        over.wait(timeout=5)
        # ... one beside it and an InputOnly one over it are not: three ticks later they stay above.
        mapped(0, 0, 64, 64)
        mapped(cx - 50, cy - 50, 100, 100, "input-only")
        try:
            time.sleep(1.6)
            assert world.overlay() and not world.overlay()[5], "the overlay was raised over windows that hide nothing"
            mapped(cx - 50, cy - 50, 100, 100)
            assert wait_for(lambda: world.overlay() and world.overlay()[5], 3, 0.05), world.overlay()
        finally:
            for line in lines:
                if line.poll() is None:
                    line.stdin.close()
                    line.wait(timeout=5)
            program.stop()
    checks.check("the raise check passes only windows that show over the crosshair", no_raise_fight)

    def snap_browser():
        # Ubuntu's snap Firefox opens HTML files; it has run once, so its folder is there.
        common = os.path.join(world.root, "snap", "firefox", "common")
        os.makedirs(common)
        placed = os.path.join(common, "veltrane", "editor.html")
        env = dict(world.env, HTML_HANDLER="firefox_firefox.desktop")
        program = Veltrane(world, env=env)
        try:
            assert wait_for(lambda: len(world.opened_lines()) > program.opened_before, 10, 0.02), "no editor opened"
            assert world.opened_lines()[-1] == placed, world.opened_lines()
            assert stat.S_IMODE(os.lstat(os.path.dirname(placed)).st_mode) == 0o700
            assert stat.S_IMODE(os.lstat(placed).st_mode) == 0o600
            with open(placed) as f:
                assert re.search(r'location\.replace\("http://127\.0\.0\.1:\d+/#[A-Za-z0-9_-]+"\)', f.read())
        finally:
            assert program.stop() == 0
        assert not os.path.exists(placed), "the snap browser's page outlived the program"
        # A snap that never ran has no folder: the page stays in the runtime folder.
        unrun = Veltrane(world, env=dict(world.env, HTML_HANDLER="chromium_chromium.desktop"))
        try:
            unrun.wait_editor()
        finally:
            assert unrun.stop() == 0
        shutil.rmtree(os.path.join(world.root, "snap"))
    checks.check("for a snap browser the page goes in a 0700 folder of the snap's own; none there: the runtime's",
                 snap_browser)

    def x_lost():
        display = world._start_xvfb()
        server = world.processes[-1]
        env = dict(world.env, DISPLAY=display)
        program = Veltrane(world, env=env)
        program.wait_editor()
        server.terminate()
        server.wait(timeout=10)
        try:
            assert program.process.wait(timeout=10) == 1
        finally:
            program.stop()
        out, err = program.written()
        assert (out, err) == ("", "veltrane: " + X_LOST), (out, err)
        assert not os.path.exists(socket_path) and not os.path.exists(page), "the clean-ups did not run"
        world.programs.remove(program)  # its output is the one checked here
    checks.check("a lost X server ends the program with 1 through its clean-ups, in its own words", x_lost)


def read_json(path):
    import json
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def hotkeys_run(world, checks):
    world.pattern_below()
    cx, cy = SCREEN_W // 2, SCREEN_H // 2
    settings_file = os.path.join(world.data, "veltrane", "settings.json")
    frame = {}
    fresh = Veltrane(world)
    fresh.wait_editor()

    def factory_holds():
        # Ctrl+Alt+F1..F12 switch consoles under X: a fresh start takes combinations X delivers.
        answer = fresh.settings()
        assert answer["Hotkeys"] == {"Toggle": "Ctrl+Shift+F8", "Beacon": "Ctrl+Shift+F9"}, answer["Hotkeys"]
        assert (answer["Settings"]["Toggle"], answer["Settings"]["Beacon"]) == ("Ctrl+Shift+F8", "Ctrl+Shift+F9")
        # This world has no tray watcher; that line aside, nothing is warned about.
        state = fresh.state()
        assert [w for w in state["Warnings"] if w["Text"] != TRAY_MISSING] == [], state["Warnings"]
        assert not os.path.exists(settings_file), "a fresh start wrote settings.json"
        frame["value"] = fresh.frame()
        crosshair_at(world, frame["value"], cx, cy)
        world.xdotool("key", "ctrl+shift+F8")
        nothing_at(world, frame["value"], cx, cy)
        world.xdotool("key", "ctrl+shift+F8")
        crosshair_at(world, frame["value"], cx, cy)
    checks.check("a fresh start holds the Linux factory pair, warns of nothing, and the toggle works", factory_holds)
    assert fresh.stop() == 0

    # A settings.json that Windows wrote with its factory pair.
    os.makedirs(os.path.dirname(settings_file), exist_ok=True)
    with open(settings_file, "w", encoding="utf-8") as f:
        f.write('{"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"","AimButton":"right","Rules":[]}\n')
    program = Veltrane(world)
    program.wait_editor()

    def factory_refused():
        # The server holds Ctrl+Alt+F8 and F9: each is named on its own line of the warning block.
        factory = "Ctrl+Alt+F8" + KEPT + " " + "Ctrl+Alt+F9" + KEPT
        assert wait_for(lambda: factory in program.state()["Warning"], 5), program.state()["Warning"]
        lines = [w for w in program.state()["Warnings"] if KEPT in w["Text"]]
        assert lines == [{"Text": "Ctrl+Alt+F8" + KEPT, "Place": "settings"},
                         {"Text": "Ctrl+Alt+F9" + KEPT, "Place": "settings"}], lines
        answer = program.settings()
        assert answer["Hotkeys"] == {"Toggle": "", "Beacon": ""}, answer["Hotkeys"]
        assert (answer["Settings"]["Toggle"], answer["Settings"]["Beacon"]) == ("Ctrl+Alt+F8", "Ctrl+Alt+F9")
    checks.check("Windows' factory pair from a file is refused: the warning block names each on its line",
                 factory_refused)

    def toggle_alone():
        # The highlight's refused combination, which the player did not touch, must not undo this one.
        answer = program.put_settings(lambda s: s.update(Toggle="Ctrl+Shift+F8"))
        assert answer["Hotkeys"] == {"Toggle": "Ctrl+Shift+F8", "Beacon": ""}, answer
        assert answer["Warning"] == "Ctrl+Alt+F9" + KEPT, answer
        stored = read_json(settings_file)
        assert (stored["Toggle"], stored["Beacon"]) == ("Ctrl+Shift+F8", "Ctrl+Alt+F9"), stored
        warning = program.state()["Warning"]
        assert "Ctrl+Alt+F9" + KEPT in warning and "Ctrl+Alt+F8" not in warning, warning
    checks.check("from that start, changing the toggle alone holds it and stores it; the highlight stays named",
                 toggle_alone)

    def moved():
        answer = program.put_settings(lambda s: s.update(Toggle="Ctrl+Shift+F8", Beacon="Ctrl+Shift+F9"))
        assert answer["Hotkeys"] == {"Toggle": "Ctrl+Shift+F8", "Beacon": "Ctrl+Shift+F9"}, answer
        assert answer["Warning"] == "", answer
        assert KEPT not in program.state()["Warning"], program.state()["Warning"]
        stored = read_json(settings_file)
        assert (stored["Toggle"], stored["Beacon"]) == ("Ctrl+Shift+F8", "Ctrl+Shift+F9"), stored
    checks.check("settings move the pair to free combinations, which hold and are stored", moved)

    def toggled():
        frame["value"] = program.frame()
        crosshair_at(world, frame["value"], cx, cy)
        world.xdotool("key", "ctrl+shift+F8")
        nothing_at(world, frame["value"], cx, cy)
        assert program.state()["State"]["Visible"] is False
        assert read_json(os.path.join(world.data, "veltrane", "profiles.json"))["Visible"] is False
        world.xdotool("key", "ctrl+shift+F8")
        crosshair_at(world, frame["value"], cx, cy)
        assert program.state()["State"]["Visible"] is True
    checks.check("the toggle key hides the crosshair and stores it hidden, and shows it again", toggled)

    def beacon():
        # The highlight ring (radius up to 42) may lie outside the plain frame.
        plain = padded(frame["value"], 100)
        world.xdotool("key", "ctrl+shift+F9")
        began = time.monotonic()
        assert wait_for(lambda: ring_at(Screen(world.display), cx, cy), 3, 0.05), \
            f"no amber ring of radius 40: {ring_pixels(Screen(world.display), cx, cy)}"
        # Still highlighted a while later, and back to the plain crosshair once its 5 s are over.
        time.sleep(max(0.0, began + 3 - time.monotonic()))
        assert ring_at(Screen(world.display), cx, cy), "the beacon ended within 3 s"
        crosshair_at(world, plain, cx, cy, timeout=6)
        print(f"# beacon shown for about {time.monotonic() - began:.1f} s", flush=True)
    checks.check("the beacon key highlights the crosshair for about 5 s", beacon)

    def taken():
        holder = subprocess.Popen([world.args.stand_in, "grab-key", "ctrl+shift", "F10"], env=world.env,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        world.processes.append(holder)
        assert holder.stdout.readline().strip() == "ready", "the other client did not grab its key"
        try:
            answer = program.put_settings(lambda s: s.update(Toggle="Ctrl+Shift+F10"))
            assert answer["Warning"] == "Ctrl+Shift+F10" + TAKEN, answer
            assert answer["Hotkeys"] == {"Toggle": "Ctrl+Shift+F8", "Beacon": "Ctrl+Shift+F9"}, answer
            assert "Ctrl+Shift+F10" + TAKEN in program.state()["Warning"], program.state()["Warning"]
            stored = read_json(settings_file)
            assert (stored["Toggle"], stored["Beacon"]) == ("Ctrl+Shift+F8", "Ctrl+Shift+F9"), stored
            # The previous combination still works.
            world.xdotool("key", "ctrl+shift+F8")
            nothing_at(world, frame["value"], cx, cy)
            world.xdotool("key", "ctrl+shift+F8")
            crosshair_at(world, frame["value"], cx, cy)
        finally:
            holder.stdin.close()
            holder.wait(timeout=5)
    checks.check("a combination another X client holds is refused with its warning; the previous one stays",
                 taken)
    assert program.stop() == 0


def stored_file(path):
    """The file's identity, time and bytes (a save replaces it with a new file); None when absent."""
    try:
        with open(path, "rb") as f:
            info = os.fstat(f.fileno())
            return info.st_ino, info.st_mtime_ns, f.read()
    except FileNotFoundError:
        return None


PAD_MISSING = ("Геймпад для прицеливания не найден: прицел показан, как будто ничего не зажато. "
               "Подключите геймпад — Велтрейн найдёт его сам.")


def aim_run(world, checks):
    world.pattern_below()
    program = Veltrane(world)
    program.wait_editor()
    cx, cy = SCREEN_W // 2, SCREEN_H // 2
    frame = program.frame()
    world.xdotool("mousemove", cx + 200, cy + 100)
    profiles = os.path.join(world.data, "veltrane", "profiles.json")
    stored = stored_file(profiles)

    def held_hides(button):
        world.xdotool("mousedown", button)
        nothing_at(world, frame, cx, cy)
        world.xdotool("mouseup", button)
        crosshair_at(world, frame, cx, cy)

    def hide():
        program.put_settings(lambda s: s.update(Aim="hide", AimButton="right"))
        crosshair_at(world, frame, cx, cy)
        held_hides(3)
    checks.check("aim \"hide\": holding the right button hides the crosshair, letting go shows it", hide)

    def show():
        program.put_settings(lambda s: s.update(Aim="show", AimButton="right"))
        nothing_at(world, frame, cx, cy)
        world.xdotool("mousedown", 3)
        crosshair_at(world, frame, cx, cy)
        world.xdotool("mouseup", 3)
        nothing_at(world, frame, cx, cy)
        # Another button is not the aiming one.
        world.xdotool("mousedown", 2)
        time.sleep(0.3)
        nothing_at(world, frame, cx, cy, timeout=0.1)
        world.xdotool("mouseup", 2)
    checks.check("aim \"show\": the crosshair shows only while the right button is held", show)

    def pointer_map(buttons):
        subprocess.run(["xmodmap", "-e", "pointer = " + buttons], env=world.env, check=True, capture_output=True,
                       timeout=10)

    def left_handed_switch():
        # XTest presses device buttons, so button 3 stays the mouse's right-hand key whatever
        # the pointer map makes of it.
        program.put_settings(lambda s: s.update(Aim="hide", AimButton="right", AimButtonMapping="physical"))
        crosshair_at(world, frame, cx, cy)
        held_hides(3)
        # The switch comes while the program runs: the right-hand key now acts as the left one.
        pointer_map("3 2 1")
        try:
            held_hides(3)
            # The left-hand key, which acts as the right one now, is not the aiming button.
            world.xdotool("mousedown", 1)
            time.sleep(0.3)
            crosshair_at(world, frame, cx, cy, timeout=0.1)
            world.xdotool("mouseup", 1)
        finally:
            # The server keeps the old map while a button is down.
            world.xdotool("mouseup", 1)
            world.xdotool("mouseup", 3)
            pointer_map("1 2 3")
        program.put_settings(lambda s: s.update(AimButtonMapping="logical"))
    checks.check("aim on the physical right-hand key follows a left-handed switch made while the program runs",
                 left_handed_switch)

    def key():
        # A keyboard key, read from the server's key map: either Shift hides it, another key does not.
        program.put_settings(lambda s: s.update(Aim="hide", AimDevice="key", AimKey="Shift"))
        crosshair_at(world, frame, cx, cy)
        for side in ("Shift_L", "Shift_R"):
            world.xdotool("keydown", side)
            nothing_at(world, frame, cx, cy)
            world.xdotool("keyup", side)
            crosshair_at(world, frame, cx, cy)
        world.xdotool("keydown", "Control_L")
        time.sleep(0.3)
        crosshair_at(world, frame, cx, cy, timeout=0.1)
        world.xdotool("keyup", "Control_L")
        # Any key the player picks; the mouse button is not the aiming input any more.
        program.put_settings(lambda s: s.update(AimKey="F"))
        world.xdotool("keydown", "f")
        nothing_at(world, frame, cx, cy)
        world.xdotool("keyup", "f")
        crosshair_at(world, frame, cx, cy)
        world.xdotool("mousedown", 3)
        time.sleep(0.3)
        crosshair_at(world, frame, cx, cy, timeout=0.1)
        world.xdotool("mouseup", 3)
        # Shown only while Alt (either) is held.
        program.put_settings(lambda s: s.update(Aim="show", AimKey="Alt"))
        nothing_at(world, frame, cx, cy)
        for side in ("Alt_L", "Alt_R"):
            world.xdotool("keydown", side)
            crosshair_at(world, frame, cx, cy)
            world.xdotool("keyup", side)
            nothing_at(world, frame, cx, cy)
    checks.check("aim on a key: holding Shift (either) or F hides the crosshair, other keys do not; "
                 "\"show\" shows it only while Alt is held", key)

    def no_pad():
        # No controller on this machine: said once on the warning line, the crosshair as if
        # nothing were held in either mode, the program answering on.
        program.put_settings(lambda s: s.update(Aim="hide", AimDevice="pad", AimPad="lt"))
        assert wait_for(lambda: PAD_MISSING in program.state()["Warning"], 5), program.state()["Warning"]
        crosshair_at(world, frame, cx, cy)
        time.sleep(1.5)  # past a second look for the controller: still said once
        assert program.state()["Warning"].count(PAD_MISSING) == 1, program.state()["Warning"]
        program.put_settings(lambda s: s.update(Aim="show"))
        nothing_at(world, frame, cx, cy)
        program.put_settings(lambda s: s.update(Aim="hide"))
        crosshair_at(world, frame, cx, cy)
        program.put_settings(lambda s: s.update(AimDevice="mouse"))
        assert wait_for(lambda: PAD_MISSING not in program.state()["Warning"], 5), program.state()["Warning"]
    checks.check("aim on a controller that is not there: said once, shown as if nothing were held", no_pad)

    def off():
        program.put_settings(lambda s: s.update(Aim=""))
        crosshair_at(world, frame, cx, cy)
        assert program.state()["State"]["Visible"] is True
        assert stored_file(profiles) == stored, "aiming wrote profiles.json"
    checks.check("aim off: the crosshair is back and the stored state never changed", off)

    state = program.state()["State"]
    other = 1 if state["Active"] != 1 else 2
    aim_name = state["Profiles"][other]["Name"]
    aim_frame = program.frame(other)

    def other_profile():
        program.put_settings(lambda s: s.update(Aim="profile", AimProfile=aim_name, AimButton="right"))
        crosshair_at(world, frame, cx, cy)
        for _ in range(2):
            world.xdotool("mousedown", 3)
            crosshair_at(world, aim_frame, cx, cy)
            assert compare_over_pattern(Screen(world.display), frame, cx, cy)[0] > 0, "the everyday one still shows"
            world.xdotool("mouseup", 3)
            crosshair_at(world, frame, cx, cy)
        warning = program.state()["Warning"]
        assert "прицеливания" not in warning, warning
        assert stored_file(profiles) == stored, "aiming wrote profiles.json"
    checks.check("aim \"profile\": the chosen profile's pixels while the right button is held, the everyday "
                 "one's after", other_profile)

    def deleted():
        original = program.state()["State"]

        def remove(s):
            del s["Profiles"][other]
            s["Active"] = min(s["Active"], len(s["Profiles"]) - 1)
        program.put_state(remove)
        settings = program.settings()["Settings"]
        assert (settings["Aim"], settings["AimProfile"], settings["AimProfileBroken"]) == ("profile", aim_name, True)
        assert wait_for(lambda: "Профиль для прицеливания «" + aim_name + "» удалён" in program.state()["Warning"], 3)
        world.xdotool("mousedown", 3)
        # The poller samples every 8 ms: 300 ms leave a loaded machine room to see the press.
        time.sleep(0.3)
        crosshair_at(world, frame, cx, cy, timeout=0.1)
        world.xdotool("mouseup", 3)
        # The scenarios after this one find the profiles and the settings as they were.
        program.put_state(lambda s: s.update(original))
        program.put_settings(lambda s: s.update(Aim="", AimProfile="", AimProfileBroken=False))
        assert wait_for(lambda: "прицеливания" not in program.state()["Warning"], 3)
    checks.check("aim \"profile\" with its profile deleted: the choice is kept, marked and told, and the everyday "
                 "profile stays while the button is held", deleted)
    assert program.stop() == 0


def rules_run(world, checks):
    world.pattern_below()
    program = Veltrane(world)
    program.wait_editor()
    cx, cy = SCREEN_W // 2, SCREEN_H // 2
    client = None
    frames = {}

    def first_active(state):
        # The factory profiles: a plain dot first, then "Вектор" with arms.
        assert [profile["Name"] for profile in state["Profiles"][:2]] == ["Простая точка", "Вектор"], state
        state.update(Active=0, Visible=True)

    def switched():
        nonlocal client
        program.put_state(first_active)
        frames["first"], frames["second"] = program.frame(0), program.frame(1)
        assert frames["first"] != frames["second"], "the two profiles look alike"
        program.put_settings(lambda s: s.update(Rules=[{"Program": "game.exe", "Profile": "Вектор"}]))
        crosshair_at(world, frames["first"], cx, cy)
        # A Windows game as Wine shows it: its argv[0] is the Windows path of the .exe. Its
        # _NET_WM_PID names another process (this test's), as a sandboxed client's does: the
        # program goes by the X server's own record of the window's client.
        client = subprocess.Popen(["C:\\Games\\game.exe", "client", str(os.getpid())],
                                  executable=world.args.stand_in, env=world.env,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        world.processes.append(client)
        assert client.stdout.readline().strip() == "ready"
        crosshair_at(world, frames["second"], cx, cy)
        screen = program.settings()["Screen"]
        assert screen == {"Profile": 1, "Program": "game.exe"}, screen
        assert program.state()["State"]["Active"] == 0
    checks.check("the active window's program (argv[0] C:\\Games\\game.exe, a foreign _NET_WM_PID) brings "
                 "its rule's profile", switched)

    def programs():
        import json
        status, body = program.api("GET", "/api/programs")
        assert status == 200 and json.loads(body) == ["game.exe"], (status, body)
    checks.check("the editor's programs list names the program of the listed window", programs)

    def cleared():
        client.stdin.write("clear\n")
        client.stdin.flush()
        assert client.stdout.readline().strip() == "done"
        crosshair_at(world, frames["first"], cx, cy)
        screen = program.settings()["Screen"]
        assert screen == {"Profile": -1, "Program": ""}, screen
        client.stdin.write("activate\n")
        client.stdin.flush()
        assert client.stdout.readline().strip() == "done"
        crosshair_at(world, frames["second"], cx, cy)
    checks.check("no active window brings the first profile back, the game's window again the second",
                 cleared)

    def rule_removed():
        program.put_settings(lambda s: s.update(Rules=[]))
        crosshair_at(world, frames["first"], cx, cy)
    checks.check("without the rule the active game shows the stored profile", rule_removed)
    def native_rule():
        # A native game is named by its executable's file name, without .exe.
        program.put_settings(lambda s: s.update(Rules=[{"Program": "x_stand_in", "Profile": "Вектор"}]))
        crosshair_at(world, frames["first"], cx, cy)
        client.stdin.close()
        client.wait(timeout=5)
        native = subprocess.Popen([world.args.stand_in, "client", "0"], env=world.env, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)
        world.processes.append(native)
        assert native.stdout.readline().strip() == "ready"
        crosshair_at(world, frames["second"], cx, cy)
        assert program.settings()["Screen"] == {"Profile": 1, "Program": "x_stand_in"}, program.settings()["Screen"]
        native.stdin.close()
        native.wait(timeout=5)
    checks.check("a native game's rule (x_stand_in, no .exe) brings its profile", native_rule)
    if client and client.poll() is None:
        client.stdin.close()
        client.wait(timeout=5)
    assert program.stop() == 0


def live_run(world, checks):
    """PUT /api/live: the profile on the X screen at once, nothing saved; the stored one back
    two seconds after the last frame, or at once when a state write ends it."""
    world.pattern_below()
    program = Veltrane(world)
    program.wait_editor()
    cx, cy = SCREEN_W // 2, SCREEN_H // 2
    program.put_state(lambda s: s.update(X=0, Y=0, Monitor="", Visible=True))
    read = program.state()
    state, revision = read["State"], read["Revision"]
    profile = state["Profiles"][state["Active"]]
    stored = program.preview(profile)
    crosshair_at(world, stored, cx, cy)
    live = recoloured(profile, "#00ff00")
    shown = program.preview(live)
    assert shown != stored, "the live frame looks like the stored one"
    profiles = os.path.join(world.data, "veltrane", "profiles.json")
    file = stored_file(profiles)

    def shows_then_expires():
        sending, sent = program.live(live)
        crosshair_at(world, shown, cx, cy)
        assert stored_file(profiles) == file, "a live frame wrote profiles.json"
        read = program.state()
        assert (read["Revision"], read["State"]) == (revision, state), read
        back = first_capture(world.display, over_pattern(stored, cx, cy), 5)
        assert back, "the stored crosshair did not come back"
        # Not before two seconds; the margin above them is for slow captures on a loaded machine.
        assert back[1] - sending >= 2.0, f"the stored crosshair was back {back[1] - sending:.2f} s after the frame"
        assert back[0] - sent <= 4.5, f"the stored crosshair came back {back[0] - sent:.2f} s after the frame"
        print(f"# stored crosshair back {back[0] - sent:.2f} s after the live frame", flush=True)
    checks.check("a live frame shows on the X screen at once, saves nothing and ends after two seconds",
                 shows_then_expires)

    def save_ends_it():
        red = recoloured(profile, "#ff0000")
        saved = program.preview(red)
        program.live(live)
        crosshair_at(world, shown, cx, cy)
        # Sent again just before the save: left alone, it would now show until two seconds
        # after `sending`, so a saved crosshair seen before then was brought by the save.
        sending, _ = program.live(live)
        program.put_state(lambda s: s["Profiles"].__setitem__(s["Active"], red))
        seen = first_capture(world.display, over_pattern(saved, cx, cy), 5)
        assert seen, "the saved crosshair never showed"
        assert seen[1] - sending < 2.0, f"the saved crosshair came {seen[1] - sending:.2f} s after the frame, as it ended"
        assert stored_file(profiles) != file, "the save wrote nothing"
        print(f"# saved crosshair seen {seen[1] - sending:.2f} s after the last live frame", flush=True)
    checks.check("a state write ends the live frame at once: the saved crosshair shows", save_ends_it)

    def put_back():
        program.put_state(lambda s: s["Profiles"].__setitem__(s["Active"], profile))
        crosshair_at(world, stored, cx, cy)
    checks.check("the profile as it was shows again once stored", put_back)
    assert program.stop() == 0


def menu_labels(world, service):
    """The labels of the tray menu's items, in order, with each item's id."""
    layout = world.gdbus("--dest", service, "--object-path", "/MenuBar", "--method",
                         "com.canonical.dbusmenu.GetLayout", "0", "-1", "[]")
    return [(int(i), label) for i, label in re.findall(r"\((\d+), \{[^}]*'label': <'([^']*)'>", layout)]


def tray_run(world, checks):
    world.pattern_below()
    cx, cy = SCREEN_W // 2, SCREEN_H // 2
    entry = os.path.join(world.env["XDG_CONFIG_HOME"], "autostart", "veltrane.desktop")

    program = Veltrane(world)
    program.wait_editor()

    def no_watcher():
        assert wait_for(lambda: TRAY_MISSING in program.state()["Warning"], 5), program.state()["Warning"]
    checks.check("without a tray watcher the program runs and the warning line says how to open the editor",
                 no_watcher)

    # The desktop's tray comes later: the item registers then, and the warning goes.
    watcher = subprocess.Popen([world.args.watcher], env=world.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               text=True)
    world.processes.append(watcher)
    assert watcher.stdout.readline().strip() == "ready", "the test's watcher did not come up"
    found = {}

    def registered():
        line = watcher.stdout.readline().strip()
        assert line == f"registered org.kde.StatusNotifierItem-{program.process.pid}-1", line
        found["service"] = line.split()[1]
        assert wait_for(lambda: TRAY_MISSING not in program.state()["Warning"], 5), program.state()["Warning"]
    checks.check("a tray that comes later gets the item under its own name, and the warning goes", registered)
    if "service" not in found:
        program.stop()
        return
    service = found["service"]

    def item(method, *args):
        return world.gdbus("--dest", service, "--object-path", "/StatusNotifierItem", "--method", method, *args)

    def properties():
        prop = lambda name: item("org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", name)
        assert prop("Title") == "(<'Велтрейн'>,)\n", prop("Title")
        assert prop("Id") == "(<'veltrane'>,)\n", prop("Id")
        assert prop("Menu") == "(<objectpath '/MenuBar'>,)\n", prop("Menu")
    checks.check("the item's properties read back: Title \"Велтрейн\", Id, Menu", properties)

    def labels():
        seen = [label for _, label in menu_labels(world, service)]
        assert seen == TRAY_LABELS, seen
    checks.check("the menu's layout carries the Windows menu's texts and the Linux autostart item", labels)

    def click(label):
        ids = {text: number for number, text in menu_labels(world, service)}
        world.gdbus("--dest", service, "--object-path", "/MenuBar", "--method", "com.canonical.dbusmenu.Event",
                    str(ids[label]), "clicked", "<0>", "0")

    def autostart_item():
        assert not os.path.exists(entry)
        click("Запускать вместе с системой")
        assert wait_for(lambda: os.path.exists(entry), 5), "no autostart entry written"
        with open(entry, encoding="utf-8") as f:
            lines = f.read().splitlines()
        assert f'Exec="{world.args.exe}" --autostart' in lines, lines
        assert program.settings()["Autostart"]["On"] is True
        layout = world.gdbus("--dest", service, "--object-path", "/MenuBar", "--method",
                             "com.canonical.dbusmenu.GetLayout", "0", "-1", "[]")
        assert re.search(r"'label': <'Запускать вместе с системой'>[^}]*'toggle-state': <1>", layout) or \
            re.search(r"'toggle-state': <1>[^}]*'label': <'Запускать вместе с системой'>", layout), layout
        click("Запускать вместе с системой")
        assert wait_for(lambda: not os.path.exists(entry), 5), "the autostart entry stays"
        assert program.settings()["Autostart"]["On"] is False
    checks.check("the autostart item writes the entry (Exec names the program with --autostart) and removes it",
                 autostart_item)

    def toggle_item():
        frame = program.frame()
        crosshair_at(world, frame, cx, cy)
        click("Показать / скрыть прицел")
        nothing_at(world, frame, cx, cy)
        assert program.state()["State"]["Visible"] is False
        click("Показать / скрыть прицел")
        crosshair_at(world, frame, cx, cy)
    checks.check("the toggle item hides the crosshair and shows it again", toggle_item)

    def profile_item(label, step):
        before = program.state()
        count = len(before["State"]["Profiles"])
        wanted = (before["State"]["Active"] + step) % count
        click(label)
        assert wait_for(lambda: program.state()["State"]["Active"] == wanted, 5), program.state()["State"]["Active"]
        assert program.state()["Revision"] == before["Revision"] + 1
        assert read_json(os.path.join(world.data, "veltrane", "profiles.json"))["Active"] == wanted
        crosshair_at(world, program.frame(wanted), cx, cy)
    checks.check("the next-profile item makes the next profile active, stored and on screen",
                 lambda: profile_item("Следующий профиль", 1))
    checks.check("the previous-profile item makes the previous profile active, stored and on screen",
                 lambda: profile_item("Предыдущий профиль", -1))

    def activate():
        before = len(world.opened_lines())
        item("org.kde.StatusNotifierItem.Activate", "0", "0")
        assert wait_for(lambda: len(world.opened_lines()) == before + 1, 5), world.opened_lines()
        assert world.opened_lines()[-1] == os.path.join(world.runtime, "veltrane", "editor.html")
    checks.check("a left click on the item (Activate) opens the editor", activate)

    def exit_item():
        click("Выход")
        assert program.process.wait(timeout=10) == 0
    checks.check("the exit item ends the program with 0", exit_item)
    program.stop()
    watcher.stdin.close()
    watcher.wait(timeout=5)


def autostart_run(world, checks):
    program = Veltrane(world)
    program.wait_editor()
    entry = os.path.join(world.env["XDG_CONFIG_HOME"], "autostart", "veltrane.desktop")

    def switch(on):
        import json
        status, body = program.api("PUT", "/api/autostart", {"On": on})
        assert status == 200, (status, body.decode(errors="replace"))
        return json.loads(body)

    def written():
        seen = program.settings()["Autostart"]
        assert seen == {"Available": True, "On": False, "Other": "", "Disabled": False, "ElevatedAvailable": False, "Elevated": False}, seen
        seen = switch(True)
        assert seen == {"Available": True, "On": True, "Other": "", "Disabled": False, "ElevatedAvailable": False, "Elevated": False}, seen
        with open(entry, encoding="utf-8") as f:
            lines = f.read().splitlines()
        assert "[Desktop Entry]" in lines and "Type=Application" in lines, lines
        assert f'Exec="{world.args.exe}" --autostart' in lines, lines
        assert program.settings()["Autostart"]["On"] is True
        seen = switch(False)
        assert seen == {"Available": True, "On": False, "Other": "", "Disabled": False, "ElevatedAvailable": False, "Elevated": False}, seen
        assert not os.path.exists(entry)
    checks.check("PUT /api/autostart writes the entry and removes it", written)

    def hidden():
        assert switch(True)["On"] is True
        with open(entry, "a", encoding="utf-8") as f:
            f.write("Hidden=true\n")
        seen = program.settings()["Autostart"]
        assert seen == {"Available": True, "On": False, "Other": "", "Disabled": True, "ElevatedAvailable": False, "Elevated": False}, seen
        with open(entry, "w", encoding="utf-8") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Other\nExec=/usr/bin/other --x\n")
        seen = program.settings()["Autostart"]
        assert seen["Other"] == "/usr/bin/other", seen
        os.remove(entry)
    checks.check("an entry with Hidden=true reads as off and disabled; another program's as other", hidden)
    assert program.stop() == 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--stand-in", required=True)
    parser.add_argument("--watcher", required=True)
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--only", help="comma-separated scenarios: main, monitors, handover, compositor, "
                                       "failed-start, hotkeys, aim, live, rules, tray, autostart, robust")
    args = parser.parse_args()
    args.exe = os.path.abspath(args.exe)
    args.stand_in = os.path.abspath(args.stand_in)
    args.watcher = os.path.abspath(args.watcher)
    scenarios = [("main", main_run), ("handover", handover_run), ("compositor", compositor_run),
                 ("failed-start", failed_start_run), ("hotkeys", hotkeys_run), ("aim", aim_run), ("live", live_run),
                 ("rules", rules_run), ("tray", tray_run), ("autostart", autostart_run), ("robust", robust_run),
                 ("monitors", monitors_run)]
    world = World(args)
    checks = Checks()
    try:
        for name, run in scenarios:
            if chosen(args.only, name):
                first = len(world.programs)
                checks.check(f"scenario {name} ran to its end", lambda: run(world, checks))
                checks.check(f"scenario {name}: the program wrote nothing, no sanitizer report",
                             lambda: world.quiet(first))
    finally:
        world.close()
    return checks.exit_code()


if __name__ == "__main__":
    sys.exit(main())
