#!/usr/bin/env python3
"""End-to-end checks of the real installer (Veltrane-Setup-<version>.exe) under Wine on a
private Xvfb: silent installs into the default folder and into a folder with spaces and
Cyrillic letters, the installer run twice, upgrades over a running copy (one that ends and one
that does not), and silent uninstalls. Every scenario looks at the files, the Start-menu
shortcut, the registry (through `wine reg export`) and the running program.

    installer_e2e.py --installer build/windows/tests/shell/installer/Veltrane-Setup-1.0.0.exe
                     --exe build/windows/tests/shell/installer/Veltrane.exe --version 1.0.0
                     --helpers build/windows/tests/shell [--only NAME,...] [--keep]

--exe is the Veltrane.exe the installer carries. The scenarios run in order in one prefix, each
starting from what the one before left. The "old version" of the upgrades is an installer
made by scripts/make-installer.sh from the same program with bytes appended (Windows' loader
ignores them) and version 0.9.0, so the files tell which version is in place.
Standard library only; prints the time of a silent install and uninstall ("# measure").
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_e2e import Checks, Veltrane, World, chosen, wait_for, widget_family, wine_processes  # noqa: E402

SOURCE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Veltrane"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
APPROVED_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"
APPROVED_ENABLED = bytes.fromhex("020000000000000000000000")
APPROVED_DISABLED = bytes.fromhex("030000000000000000000000")  # as Task Manager's «Отключить» leaves it
CYRILLIC = "C:\\Игры и программы\\Велтрейн 2"
SHORTCUT = "Велтрейн.lnk"
OLD_VERSION = "0.9.0"
EXIT_STILL_RUNNING = 3
EXIT_FOLDER_TAKEN = 4
WM_NULL, WM_CLOSE = 0x0000, 0x0010


# ---------------------------------------------------------------------------- the prefix

class Setup:
    """The prefix's folders and registry as the installer sees them."""

    def __init__(self, world, args):
        self.world = world
        self.args = args
        self.user = os.path.basename(os.path.dirname(os.path.dirname(world.local)))
        self.default = f"C:\\users\\{self.user}\\AppData\\Local\\Programs\\Veltrane"
        self.programs = self.unix(f"C:\\users\\{self.user}\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs")
        self.data = os.path.join(world.local, "Veltrane")
        self.frame = os.path.join(world.local, "Packages", widget_family(), "LocalState", "reticle.bin")
        # Installers are run from a path without spaces: a /D= line goes through cmd unquoted.
        self.new = os.path.join(world.root, "setup-new.exe")
        shutil.copyfile(args.installer, self.new)
        with open(args.exe, "rb") as f:
            self.new_exe = f.read()
        self.old_exe = self.new_exe + b"\0Veltrane, the previous build\0"
        old_dir = os.path.join(world.root, "old")
        os.makedirs(old_dir)
        with open(os.path.join(old_dir, "Veltrane.exe"), "wb") as f:
            f.write(self.old_exe)
        subprocess.run([os.path.join(SOURCE, "scripts", "make-installer.sh"), os.path.join(old_dir, "Veltrane.exe"),
                        OLD_VERSION, old_dir], check=True, stdout=subprocess.DEVNULL)
        self.old = os.path.join(world.root, "setup-old.exe")
        shutil.copyfile(os.path.join(old_dir, f"Veltrane-Setup-{OLD_VERSION}.exe"), self.old)

    def unix(self, windows_path):
        assert windows_path[:3].upper() == "C:\\", windows_path
        return os.path.join(self.world.env["WINEPREFIX"], "drive_c", *windows_path[3:].split("\\"))

    def install(self, installer, *options, folder=None):
        """Runs the installer silently; returns its exit code and its time in seconds."""
        started = time.monotonic()
        if folder is None:
            command = ["wine", installer, "/S", *options]
        else:
            # /D= must come last and unquoted even with spaces; wine would quote an argument
            # with spaces, so the line is handed to cmd as it is.
            line = " ".join(["Z:" + installer.replace("/", "\\"), "/S", *options, "/D=" + folder])
            command = ["wine", "cmd", "/c", line]
        result = subprocess.run(command, env=self.world.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                timeout=120)
        return result.returncode, time.monotonic() - started

    def uninstall(self, command_line):
        """Runs an uninstall command line as Settings › Apps does, then waits for the copy of the
        uninstaller that NSIS starts from %TEMP% (the first process ends at once)."""
        assert command_line.startswith('"'), command_line
        end = command_line.index('"', 1)
        program, options = command_line[1:end], command_line[end + 1:].split()
        started = time.monotonic()
        result = subprocess.run(["wine", program, *options], env=self.world.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, timeout=120)
        assert wait_for(lambda: not self.processes("~nsu"), 60), "the uninstaller did not end"
        return result.returncode, time.monotonic() - started

    def processes(self, name):
        return wine_processes(self.world.env, name)

    def registry(self, key):
        """The key's values ({name: str | int | bytes}), or None when the key does not exist."""
        path = os.path.join(self.world.root, "export.reg")
        result = subprocess.run(["wine", "reg", "export", key, "Z:" + path.replace("/", "\\"), "/y"],
                                env=self.world.env, capture_output=True, timeout=60)
        if result.returncode != 0:
            # reg prints its errors on standard output.
            assert b"Unable to find the specified registry key" in result.stdout, (key, result.stdout, result.stderr)
            return None
        with open(path, "rb") as f:
            text = f.read().decode("utf-16")
        os.remove(path)
        values = {}
        for line in text.replace("\\\r\n  ", "").splitlines():
            if not line.startswith('"'):
                continue
            name, data = line[1:].split('"=', 1)
            if data.startswith("dword:"):
                values[name] = int(data[6:], 16)
            elif data.startswith("hex:"):
                values[name] = bytes(int(b, 16) for b in data[4:].split(",") if b)
            else:
                values[name] = data[1:-1].replace('\\"', '"').replace("\\\\", "\\")
        return values

    def reg_add(self, key, name, kind, data):
        subprocess.run(["wine", "reg", "add", key, "/v", name, "/t", kind, "/d", data, "/f"], env=self.world.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60, check=True)

    def run_value(self):
        return (self.registry(RUN_KEY) or {}).get("Veltrane")

    def approved(self):
        return (self.registry(APPROVED_KEY) or {}).get("Veltrane")

    def shortcuts(self):
        return sorted(n for n in os.listdir(self.programs) if "Велтрейн" in n or "Veltrane" in n)

    def overlay_window(self):
        """True while a window of the program's class exists."""
        return self.world.run_helper("post_message", WM_NULL).returncode == 0

    def data_files(self):
        """The player's files and their bytes."""
        found = {}
        for folder, _, names in os.walk(self.data):
            for name in names:
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    found[os.path.relpath(path, self.data)] = f.read()
        return found


def expect_installed(setup, folder, exe, version, others=()):
    """The folder holds exactly the program and its uninstaller (and the player's files named in
    others), the shortcut and the uninstall entry name this folder, and the entry's size counts
    the program's two files only."""
    unix = setup.unix(folder)
    ours = ["Uninstall.exe", "Veltrane.exe"]
    assert sorted(os.listdir(unix)) == sorted(ours + list(others)), os.listdir(unix)
    with open(os.path.join(unix, "Veltrane.exe"), "rb") as f:
        assert f.read() == exe, "Veltrane.exe is not the expected build"
    assert setup.shortcuts() == [SHORTCUT], setup.shortcuts()
    entry = setup.registry(UNINSTALL_KEY)
    assert entry is not None, "no uninstall entry"
    kib = sum(os.path.getsize(os.path.join(unix, n)) for n in ours) // 1024
    assert abs(entry.pop("EstimatedSize") - kib) <= 2, f"EstimatedSize is not about {kib} KiB"
    expected = {
        "DisplayName": "Велтрейн",
        "DisplayVersion": version,
        "Publisher": "Велтрейн",
        "DisplayIcon": folder + "\\Veltrane.exe,0",
        "InstallLocation": folder,
        "UninstallString": '"' + folder + '\\Uninstall.exe"',
        "QuietUninstallString": '"' + folder + '\\Uninstall.exe" /S',
        "NoModify": 1,
        "NoRepair": 1,
    }
    assert entry == expected, entry


def expect_removed(setup, folder):
    assert not os.path.exists(setup.unix(folder)), os.listdir(setup.unix(folder))
    assert setup.shortcuts() == [], setup.shortcuts()
    assert setup.registry(UNINSTALL_KEY) is None, "the uninstall entry is still there"


class Started(Veltrane):
    """A program the installer started: found through the editor it opens."""

    def __init__(self, world, urls_before):
        self.world = world
        self.urls_before = urls_before
        self.process = None
        self.base = self.key = None

    def wait_editor(self, timeout=30):
        assert wait_for(lambda: self.world.url_count() > self.urls_before, timeout), "no editor was opened"
        with open(self.world.urls) as f:
            url = f.read().split()[-1]
        self.base, self.key = url.split("/#", 1)
        return url


def run_program(setup, folder):
    program = Veltrane(setup.world, exe=os.path.join(setup.unix(folder), "Veltrane.exe"))
    program.wait_editor()
    return program


def change_settings(program, **changes):
    status, body = program.api("GET", "/api/settings")
    assert status == 200, (status, body)
    current = json.loads(body)
    current["Settings"].update(changes)
    status, body = program.api("PUT", "/api/settings", {"Settings": current["Settings"],
                                                          "Revision": current["Revision"]})
    assert status == 200, (status, body)


def close_program(setup, program):
    setup.world.post(WM_CLOSE)
    assert program.wait_exit(20) == 0


# ---------------------------------------------------------------------------- scenarios

def install_default(setup, memo):
    code, seconds = setup.install(setup.new)
    memo["install seconds"] = seconds
    assert code == 0, code
    expect_installed(setup, setup.default, setup.new_exe, setup.args.version)
    assert setup.run_value() is None and setup.approved() is None, "a silent install switched autostart on"
    assert not setup.overlay_window(), "a fresh silent install started the program"
    program = run_program(setup, setup.default)
    try:
        state = program.state()
        assert state["Warning"] == "", state["Warning"]
        program.put_state(lambda s: s.update(X=s["X"] + 7))
        change_settings(program, Beacon="Ctrl+Alt+F10")
        close_program(setup, program)
    finally:
        program.kill()
    assert sorted(setup.data_files()) == ["profiles.json", "settings.json"], sorted(setup.data_files())


def install_twice(setup, memo):
    entry = setup.registry(UNINSTALL_KEY)
    data = setup.data_files()
    for run in (1, 2):
        code, seconds = setup.install(setup.new)
        print(f"#   run {run}: {seconds:.2f} s", flush=True)
        assert code == 0, (run, code)
        expect_installed(setup, setup.default, setup.new_exe, setup.args.version)
        assert setup.registry(UNINSTALL_KEY) == entry, (run, setup.registry(UNINSTALL_KEY))
        assert setup.data_files() == data, f"run {run} changed the player's files"
        assert setup.run_value() is None
        assert not setup.overlay_window()


def install_cyrillic(setup, memo):
    # Task Manager had switched an earlier Run value off; choosing autostart turns it on again.
    setup.reg_add(APPROVED_KEY, "Veltrane", "REG_BINARY", APPROVED_DISABLED.hex())
    code, _ = setup.install(setup.new, "/AUTOSTART=1", folder=CYRILLIC)
    assert code == 0, code
    expect_installed(setup, CYRILLIC, setup.new_exe, setup.args.version)
    assert setup.run_value() == '"C:\\Игры и программы\\Велтрейн 2\\Veltrane.exe" --autostart', setup.run_value()
    assert setup.approved() == APPROVED_ENABLED, setup.approved()
    # The copy in the default folder is still whole.
    with open(os.path.join(setup.unix(setup.default), "Veltrane.exe"), "rb") as f:
        assert f.read() == setup.new_exe
    program = run_program(setup, CYRILLIC)
    try:
        assert program.state()["Warning"] == ""
        status, body = program.api("GET", "/api/settings")
        assert status == 200, status
        assert b'"On":true' in body, body  # the program reads the installer's Run value as its own
        close_program(setup, program)
    finally:
        program.kill()


def uninstall_other_copy(setup, memo):
    data = setup.data_files()
    entry = setup.registry(UNINSTALL_KEY)
    code, _ = setup.uninstall(f'"{setup.default}\\Uninstall.exe" /S')
    assert code == 0, code
    assert not os.path.exists(setup.unix(setup.default)), "the default folder is still there"
    # The Run value, the entry and the shortcut belong to the copy installed last.
    assert setup.run_value() == '"C:\\Игры и программы\\Велтрейн 2\\Veltrane.exe" --autostart', setup.run_value()
    assert setup.approved() == APPROVED_ENABLED, setup.approved()
    assert setup.registry(UNINSTALL_KEY) == entry
    expect_installed(setup, CYRILLIC, setup.new_exe, setup.args.version)
    assert setup.data_files() == data, "the player's files changed"


def uninstall_running(setup, memo):
    os.makedirs(os.path.join(setup.data, "images"), exist_ok=True)
    with open(os.path.join(setup.data, "images", "picture.png"), "wb") as f:
        f.write(b"\x89PNG not really a picture, only bytes to keep")
    program = run_program(setup, CYRILLIC)
    try:
        data = setup.data_files()
        command = setup.registry(UNINSTALL_KEY)["QuietUninstallString"]
        code, seconds = setup.uninstall(command)
        memo["uninstall seconds"] = seconds
        assert code == 0, code
        assert program.wait_exit(20) == 0, "the running program did not end cleanly"
    finally:
        program.kill()
    expect_removed(setup, CYRILLIC)
    assert os.path.isdir(setup.unix("C:\\Игры и программы")), "the player's own parent folder went too"
    assert setup.run_value() is None and setup.approved() is None, "the Run value of this copy is still there"
    assert setup.data_files() == data, "the player's files changed"
    assert sorted(data) == ["images/picture.png", "profiles.json", "settings.json"], sorted(data)


def upgrade_stuck(setup, memo):
    code, _ = setup.install(setup.old)
    assert code == 0, code
    expect_installed(setup, setup.default, setup.old_exe, OLD_VERSION)
    program = run_program(setup, setup.default)
    try:
        pids = setup.processes("Veltrane.exe")
        assert len(pids) == 1, pids
        entry = setup.registry(UNINSTALL_KEY)
        data = setup.data_files()
        os.kill(pids[0], signal.SIGSTOP)
        try:
            code, seconds = setup.install(setup.new)
            print(f"#   the installer gave up after {seconds:.1f} s", flush=True)
            assert code == EXIT_STILL_RUNNING, code
            expect_installed(setup, setup.default, setup.old_exe, OLD_VERSION)
            assert setup.registry(UNINSTALL_KEY) == entry
            assert setup.data_files() == data, "the player's files changed"
            assert program.process.poll() is None, "the program is gone"
        finally:
            os.kill(pids[0], signal.SIGCONT)
        # Let go, it handles the request that waited in its queue and ends as usual.
        assert program.wait_exit(20) == 0
    finally:
        program.kill()
    assert not setup.overlay_window()


def upgrade_running(setup, memo):
    program = run_program(setup, setup.default)
    try:
        program.put_state(lambda s: s["Profiles"][s["Active"]].update(Name="Перед обновлением"))
        change_settings(program, Toggle="Ctrl+Shift+K")
        # In Game Bar mode the program keeps a frame file that only its clean exit removes.
        os.makedirs(os.path.dirname(setup.frame), exist_ok=True)
        program.put_state(lambda s: s.update(GameBar=True))
        assert wait_for(lambda: os.path.exists(setup.frame), 5), "no frame file"
        state = program.state()["State"]
        data = setup.data_files()
        urls = setup.world.url_count()
        # The new version, started at once, writes its own frame file: the old one's clean exit
        # shows as the moment the file is gone in between, watched while the installer runs.
        watching = threading.Event()
        gone = threading.Event()

        def watch():
            while watching.is_set() and not gone.is_set():
                if not os.path.exists(setup.frame):
                    gone.set()
                time.sleep(0.002)
        watching.set()
        watcher = threading.Thread(target=watch)
        watcher.start()
        try:
            code, _ = setup.install(setup.new)
            assert code == 0, code
            assert program.wait_exit(20) == 0, "the old version did not end cleanly"
            wait_for(gone.is_set, 5)
        finally:
            watching.clear()
            watcher.join()
    finally:
        program.kill()
    assert gone.is_set(), "reticle.bin never went: the old version did not end cleanly"
    expect_installed(setup, setup.default, setup.new_exe, setup.args.version)
    started = Started(setup.world, urls)
    started.wait_editor()
    assert started.state()["State"] == state, "the new version shows another state"
    assert wait_for(lambda: os.path.exists(setup.frame), 5), "the new version does not run in Game Bar mode"
    assert setup.data_files() == data, "the player's files changed"
    assert len(setup.processes("Veltrane.exe")) == 1, setup.processes("Veltrane.exe")
    started.world.post(WM_CLOSE)
    assert wait_for(lambda: not setup.processes("Veltrane.exe"), 20), "the new version did not end"


def files_of(folder):
    """Every file under folder (paths with backslashes, as Windows names them) with its bytes."""
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            with open(os.path.join(top, name), "rb") as f:
                found[os.path.relpath(os.path.join(top, name), folder).replace(os.sep, "\\")] = f.read()
    return found


def make_files(folder, files):
    for name, data in files.items():
        path = os.path.join(folder, *name.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def uninstall_last(setup):
    code, _ = setup.uninstall(setup.registry(UNINSTALL_KEY)["QuietUninstallString"])
    assert code == 0, code


# Another program's folder, as the player may type it or a script may pass it with /D=.
OTHER_PROGRAM = {"Uninstall.exe": b"MZ another program's uninstaller", "Other.exe": b"MZ another program"}


def install_into_foreign_folder(setup, memo):
    folder = "C:\\Tools"
    make_files(setup.unix(folder), OTHER_PROGRAM)
    code, _ = setup.install(setup.new, folder=folder)
    assert code == 0, code
    # The program gets a folder of its own inside; the other program's files are untouched.
    expect_installed(setup, folder + "\\Veltrane", setup.new_exe, setup.args.version)
    assert sorted(files_of(setup.unix(folder))) == ["Other.exe", "Uninstall.exe", "Veltrane\\Uninstall.exe",
                                                    "Veltrane\\Veltrane.exe"], sorted(files_of(setup.unix(folder)))
    uninstall_last(setup)
    assert files_of(setup.unix(folder)) == OTHER_PROGRAM, sorted(files_of(setup.unix(folder)))


def install_into_empty_folder(setup, memo):
    folder = "C:\\Пустая папка"
    os.makedirs(setup.unix(folder))
    code, _ = setup.install(setup.new, folder=folder)
    assert code == 0, code
    expect_installed(setup, folder + "\\Veltrane", setup.new_exe, setup.args.version)
    uninstall_last(setup)
    # The folder the player had before stays, empty as it was.
    assert os.path.isdir(setup.unix(folder)), "the player's empty folder was removed"
    assert os.listdir(setup.unix(folder)) == [], os.listdir(setup.unix(folder))


def install_into_taken_folder(setup, memo):
    folder = "C:\\Busy"
    taken = dict(OTHER_PROGRAM, **{"Veltrane\\notes.txt": b"the player's notes"})
    make_files(setup.unix(folder), taken)
    # A copy in the default folder, whose entry and shortcut the refused install must keep.
    code, _ = setup.install(setup.new)
    assert code == 0, code
    entry = setup.registry(UNINSTALL_KEY)
    assert entry["InstallLocation"] == setup.default, entry
    shortcuts = setup.shortcuts()
    code, _ = setup.install(setup.new, folder=folder)
    assert code == EXIT_FOLDER_TAKEN, code
    assert files_of(setup.unix(folder)) == taken, sorted(files_of(setup.unix(folder)))
    assert setup.registry(UNINSTALL_KEY) == entry, setup.registry(UNINSTALL_KEY)
    assert setup.shortcuts() == shortcuts, setup.shortcuts()


def size_counts_own_files(setup, memo):
    code, _ = setup.install(setup.new)
    assert code == 0, code
    # The player keeps a program of their own beside it; the upgrade counts only its own two.
    make_files(setup.unix(setup.default), {"Player.exe": b"MZ" + bytes(600 * 1024)})
    code, _ = setup.install(setup.new)
    assert code == 0, code
    expect_installed(setup, setup.default, setup.new_exe, setup.args.version, others=["Player.exe"])
    os.remove(os.path.join(setup.unix(setup.default), "Player.exe"))


def uninstall_old_copy_keeps_the_running_one(setup, memo):
    code, _ = setup.install(setup.new)
    assert code == 0, code
    current = "C:\\Новая копия"
    code, _ = setup.install(setup.new, folder=current)
    assert code == 0, code
    program = run_program(setup, current)
    try:
        code, _ = setup.uninstall(f'"{setup.default}\\Uninstall.exe" /S')
        assert code == 0, code
        assert not os.path.exists(setup.unix(setup.default)), "the old copy is still there"
        assert program.process.poll() is None, "uninstalling the old copy ended the running one"
        assert setup.overlay_window(), "the running copy's window is gone"
        expect_installed(setup, current, setup.new_exe, setup.args.version)
        close_program(setup, program)
    finally:
        program.kill()
    uninstall_last(setup)


class HeldFile:
    """A program file another process holds open for reading only (hold_file.exe), so that the
    installer cannot replace it."""

    def __init__(self, setup, path):
        self.out = tempfile.TemporaryFile()
        self.process = subprocess.Popen(["wine", setup.world.helper("hold_file"), path], env=setup.world.env,
                                        stdin=subprocess.PIPE, stdout=self.out, stderr=subprocess.DEVNULL)

        def held():
            self.out.seek(0)
            return b"held" in self.out.read()
        assert wait_for(held, 30), "hold_file did not open the file"

    def release(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)
        self.out.close()


def aborted_install_restarts_the_closed_copy(setup, memo):
    code, _ = setup.install(setup.old)
    assert code == 0, code
    program = run_program(setup, setup.default)
    exe = setup.default + "\\Veltrane.exe"
    try:
        urls = setup.world.url_count()
        held = HeldFile(setup, exe)
        try:
            code, _ = setup.install(setup.new)
            # The install stopped (NSIS's exit code for an aborted install) once the copy had ended.
            assert code == 2, code
            assert program.wait_exit(20) == 0, "the running copy was not ended first"
        finally:
            held.release()
    finally:
        program.kill()
    with open(setup.unix(exe), "rb") as f:
        assert f.read() == setup.old_exe, "the old program file changed"
    started = Started(setup.world, urls)
    started.wait_editor()
    assert setup.overlay_window(), "the closed copy was not started again"
    started.world.post(WM_CLOSE)
    assert wait_for(lambda: not setup.processes("Veltrane.exe"), 20), "the restarted copy did not end"


SCENARIOS = [  # name for --only, what it checks, the run
    ("default", "silent install into the default folder; the installed program starts and serves the editor",
     install_default),
    ("twice", "the installer run twice in a row changes nothing more", install_twice),
    ("cyrillic", "silent install with autostart into a folder with spaces and Cyrillic letters", install_cyrillic),
    ("uninstall-other", "silent uninstall of a copy the Run value does not name keeps the value and the other "
                        "copy's entry", uninstall_other_copy),
    ("uninstall", "silent uninstall while the program runs: it ends, nothing of it is left, the player's "
                  "files stay", uninstall_running),
    ("stuck", "upgrade when the running old version does not end: exit code 3 and nothing changed",
     upgrade_stuck),
    ("upgrade", "upgrade over the running old version: it ends cleanly, the new one runs with the same "
                "files", upgrade_running),
    ("foreign-folder", "/D= naming another program's folder: a Veltrane folder inside it, the other program's "
                       "Uninstall.exe kept, and kept by the uninstall", install_into_foreign_folder),
    ("empty-folder", "/D= naming an empty folder the player had: it survives the uninstall", install_into_empty_folder),
    ("taken-folder", "/D= naming a folder whose Veltrane folder holds other files: exit code 4, nothing changed",
     install_into_taken_folder),
    ("size", "the Apps entry's size counts only the program's own files", size_counts_own_files),
    ("uninstall-old-copy", "uninstalling an old copy in another folder leaves the running copy running",
     uninstall_old_copy_keeps_the_running_one),
    ("aborted", "an install that fails after it ended the running copy starts that copy again",
     aborted_install_restarts_the_closed_copy),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--exe", required=True, help="the Veltrane.exe inside the installer")
    parser.add_argument("--version", required=True)
    parser.add_argument("--helpers", required=True)
    parser.add_argument("--only", help="comma-separated scenarios: " + ", ".join(s[0] for s in SCENARIOS))
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    for name in ("installer", "exe", "helpers"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    # Cyrillic arguments pass from Linux to Wine through the locale's character set.
    os.environ["LC_ALL"] = "C.UTF-8"
    # No menu entries for the real desktop from the Start-menu shortcut. The world's desktop
    # anchor also keeps one Wine server for the whole run: a server on its way out between
    # scenarios could fail the next command that reaches it.
    world = World(args, dll_overrides="winemenubuilder.exe=d")
    checks = Checks()
    memo = {}
    try:
        setup = Setup(world, args)
        for name, title, run in SCENARIOS:
            if not chosen(args.only, name):
                continue
            checks.check(title, lambda: run(setup, memo))
        print(f"# installer: {os.path.getsize(args.installer)} bytes", flush=True)
        for what in ("install seconds", "uninstall seconds"):
            if what in memo:
                print(f"# measure | silent {what.split()[0]} under Wine | {memo[what]:.2f} s |", flush=True)
    finally:
        world.close()
    return checks.exit_code()


if __name__ == "__main__":
    sys.exit(main())
