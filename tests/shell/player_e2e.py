#!/usr/bin/env python3
"""End-to-end checks of the player's settings in Veltrane.exe under Wine on a private Xvfb:
start with Windows (the Run value), re-bound hotkeys, hiding while aiming driven by
SendInput (also with the buttons swapped), and per-game profiles with a stand-in game window in
the foreground.

    player_e2e.py --exe build/windows/shell/Veltrane.exe --helpers build/windows/tests/shell
                  [--measure] [--idle-seconds 60] [--keep] [--only hotkeys,aim]

With --measure it also prints the table of aiming figures: press to hidden (and, with the
option "show", release to hidden) over 50 changes each, and the CPU time of Veltrane.exe and
of the Wine server with the option on and off.
Standard library only; shares the world and the screen checks with wine_e2e.py.
"""
import argparse
import glob
import json
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_e2e import (Checks, Screen, Veltrane, World, active_profile, centre_of, compare_frame,  # noqa: E402
                      menu_closed, open_tray_menu, wait_for, widget_family)

WM_HOTKEY = 0x312
WM_CLOSE = 0x10
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
# Where Task Manager and Settings › Apps › Startup switch a Run value off (REG_BINARY, 12 bytes).
APPROVED_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"
MOD_ALT, MOD_CONTROL, MOD_SHIFT = 1, 2, 4


class Program(Veltrane):
    """Veltrane, optionally started as the Run value starts it."""

    def __init__(self, world, *arguments):
        if not arguments:
            super().__init__(world)
            return
        self.world = world
        self.started = time.monotonic()
        self.urls_before = world.url_count()
        self.process = subprocess.Popen(["wine", world.args.exe, *arguments], env=world.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = self.key = None


def reg_query(world, key=RUN_KEY):
    """The data of the value Veltrane under the key (REG_BINARY as hex digits), or None."""
    result = subprocess.run(["wine", "reg", "query", key, "/v", "Veltrane"], env=world.env,
                            capture_output=True, timeout=60)
    for line in result.stdout.decode("utf-8", "replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) == 3 and parts[0] == "Veltrane":
            return parts[2]
    return None


def disable_in_task_manager(world):
    """Switches the Run value off as Task Manager does: first byte 03, then when, as a FILETIME."""
    subprocess.run(["wine", "reg", "add", APPROVED_KEY, "/v", "Veltrane", "/t", "REG_BINARY",
                    "/d", "03000000d40d438dc83bd901", "/f"],
                   env=world.env, capture_output=True, timeout=60, check=True)


def reg_set(world, data):
    subprocess.run(["wine", "reg", "add", RUN_KEY, "/v", "Veltrane", "/t", "REG_SZ", "/d", data, "/f"],
                   env=world.env, capture_output=True, timeout=60, check=True)


def take_hotkey(world, modifiers, key, seconds=0):
    """True when the combination was free (the helper got it)."""
    result = world.run_helper("take_hotkey", modifiers, hex(key), seconds)
    return result.stdout.decode().strip() == "held"


def crosshair_shown(world, program, state):
    frame = program.preview(active_profile(state))
    bad, lit = compare_frame(Screen(world.display), frame, *centre_of(state))
    return bad == 0 and lit > 0


def hidden(world, state):
    return Screen(world.display).blank(*centre_of(state), 12)


def saved_state(world):
    with open(world.profiles, encoding="utf-8") as f:
        return json.load(f)


def settings_file(world):
    with open(os.path.join(world.local, "Veltrane", "settings.json"), encoding="utf-8") as f:
        return json.load(f)


# ---------------------------------------------------------------------------- start with Windows

def seen(on=False, other="", disabled=False, elevated=False):
    """The switch's answer: GET /api/settings' "Autostart", PUT /api/autostart's body."""
    return {"Available": True, "On": on, "Other": other, "Disabled": disabled, "ElevatedAvailable": True,
            "Elevated": elevated}


def logon_tasks(world):
    """The tasks Wine's scheduler holds for Veltrane: {name: the definition's text}."""
    folder = os.path.join(world.env["WINEPREFIX"], "drive_c", "windows", "system32", "tasks")
    tasks = {}
    for path in glob.glob(os.path.join(folder, "Veltrane*")):
        with open(path, "rb") as f:
            data = f.read()
        tasks[os.path.basename(path)] = data.decode("utf-16") if data[:2] in (b"\xff\xfe", b"\xfe\xff") else \
            data.decode("utf-8", "replace")
    return tasks


def autostart_checks(world, checks, program):
    exe = {}

    def switch_writes_and_removes():
        first = program.settings()["Autostart"]
        assert first == seen(), first
        assert program.autostart(True) == seen(on=True)
        data = reg_query(world)
        assert data and data.startswith('"') and data.endswith('\\Veltrane.exe" --autostart'), data
        exe["path"] = data[1:data.index('"', 1)]
        assert program.autostart(False)["On"] is False
        assert reg_query(world) is None, "the Run value is still there"
        assert program.autostart(False)["On"] is False  # removing a missing value is fine
    checks.check("the switch writes the quoted path with the argument and removes the value",
                 switch_writes_and_removes)

    def moved_program():
        reg_set(world, '"C:\\old place\\Veltrane.exe" --autostart')
        assert program.settings()["Autostart"] == seen(other="C:\\old place\\Veltrane.exe")
        assert program.autostart(True)["On"] is True
        assert reg_query(world) == f'"{exe["path"]}" --autostart'
    checks.check("a Run value of a moved copy reads as off with its path; switching on rewrites it",
                 moved_program)

    def quiet_second_launch():
        before = world.url_count()
        second = subprocess.run(["wine", world.args.exe, "--autostart"], env=world.env, timeout=20,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        assert second.returncode == 0, second.returncode
        # The running copy has handled whatever the second launch sent once it has handled a
        # hotkey posted after it: hidden, then shown again. Only then is the absence a sign.
        state = program.state()["State"]
        world.post(WM_HOTKEY, 1)
        assert wait_for(lambda: hidden(world, state), 10), "the running copy did not answer the hotkey"
        world.post(WM_HOTKEY, 1)
        assert wait_for(lambda: crosshair_shown(world, program, state), 10), "not shown again"
        time.sleep(1)  # a browser start is a process of its own: give it the time it takes
        assert world.url_count() == before, "the running copy opened the editor"
        assert program.process.poll() is None
    checks.check("a second launch with the argument does nothing visible", quiet_second_launch)

    def choose():
        menu = open_tray_menu(world, 300, 300)
        # Seven items of equal height: the sixth is "Запускать вместе с Windows".
        world.xdotool("mousemove", menu["X"] + menu["WIDTH"] // 2, menu["Y"] + round(menu["HEIGHT"] * 11 / 14))
        world.xdotool("click", 1)
        assert menu_closed(world), "the menu stayed open after a choice"

    def tray_item():
        assert reg_query(world) is not None
        choose()
        assert wait_for(lambda: reg_query(world) is None, 5), "the tray item did not remove the Run value"
        choose()
        assert wait_for(lambda: reg_query(world) == f'"{exe["path"]}" --autostart', 5), "not written back"
        assert program.process.poll() is None
    checks.check("the tray's check item switches the Run value off and on", tray_item)

    def switched_off_in_task_manager():
        ours = f'"{exe["path"]}" --autostart'
        enabled = "020000000000000000000000"
        assert reg_query(world) == ours
        disable_in_task_manager(world)
        status = program.settings()["Autostart"]
        assert status == seen(disabled=True), status
        # The tray item reads off too, so choosing it switches on: Windows' switch set back to enabled.
        choose()
        assert wait_for(lambda: reg_query(world, APPROVED_KEY) == enabled, 5), reg_query(world, APPROVED_KEY)
        assert reg_query(world) == ours
        assert program.settings()["Autostart"] == seen(on=True)
        disable_in_task_manager(world)
        assert program.autostart(True) == seen(on=True)
        assert reg_query(world, APPROVED_KEY) == enabled
        assert reg_query(world) == ours
        assert program.autostart(False)["On"] is False
        assert reg_query(world) is None and reg_query(world, APPROVED_KEY) is None, "a value was left behind"
        disable_in_task_manager(world)  # left over from an earlier install: switching on enables it
        assert program.settings()["Autostart"]["Disabled"] is False  # no Run value, nothing disabled
        assert program.autostart(True)["On"] is True
        assert reg_query(world, APPROVED_KEY) == enabled
    checks.check("switched off in Task Manager: reads off in the API and the tray, switching on enables it",
                 switched_off_in_task_manager)

    def with_the_highest_rights():
        ours = f'"{exe["path"]}" --autostart'
        assert reg_query(world) == ours and logon_tasks(world) == {}
        answer = program.api("PUT", "/api/autostart", {"On": True, "Elevated": True})
        assert answer[0] == 200, answer
        assert json.loads(answer[1]) == seen(on=True, elevated=True), answer
        tasks = logon_tasks(world)
        assert len(tasks) == 1 and list(tasks)[0].startswith("Veltrane S-1-5-"), tasks
        task = list(tasks.values())[0]
        # Wine's scheduler keeps the definition's settings but writes back no trigger, principal or
        # program (its own "<Exec/>"), so those are checked in the definition's table
        # (tests/shell/logon_task_test.cpp); what Wine keeps shows that ours was read.
        for part in ("<Description>Велтрейн: запуск при входе в Windows с правами администратора</Description>",
                     "<ExecutionTimeLimit>PT0S</ExecutionTimeLimit>", "<Priority>5</Priority>",
                     "<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>",
                     "<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>",
                     "<MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>"):
            assert part in task, (part, task)
        assert reg_query(world) is None, "the Run value stayed beside the task"
        assert program.settings()["Autostart"] == seen(on=True, elevated=True)
        # Back to the plain start: the Run value again, the task gone.
        answer = program.api("PUT", "/api/autostart", {"On": True, "Elevated": False})
        assert answer[0] == 200 and json.loads(answer[1]) == seen(on=True), answer
        assert logon_tasks(world) == {} and reg_query(world) == ours
        # Off is off, whichever start it was.
        assert program.api("PUT", "/api/autostart", {"On": True, "Elevated": True})[0] == 200
        assert program.autostart(False) == seen()
        assert logon_tasks(world) == {} and reg_query(world) is None
        assert program.autostart(True) == seen(on=True)
    checks.check("with the highest rights: a logon task of the scheduler replaces the Run value, and back",
                 with_the_highest_rights)


def autostarted_run(world, checks):
    program = Program(world, "--autostart")
    try:
        state = saved_state(world)
        assert wait_for(lambda: crosshair_shown(world, program, state) if program.base else
                        not Screen(world.display).blank(*centre_of(state), 3), 20), "no crosshair"
        # The editor would be opened before the message loop starts; a hotkey answered (hidden,
        # then shown again) shows the program is past that point.
        world.post(WM_HOTKEY, 1)
        assert wait_for(lambda: hidden(world, state), 10), "the hotkey was not answered"
        world.post(WM_HOTKEY, 1)
        assert wait_for(lambda: not Screen(world.display).blank(*centre_of(state), 3), 10), "not shown again"
        time.sleep(1)  # a browser start is a process of its own: give it the time it takes
        assert world.url_count() == program.urls_before, "the editor was opened"
        world.post(WM_CLOSE)
        assert program.wait_exit() == 0
    finally:
        program.kill()


# ---------------------------------------------------------------------------- hotkeys

MODIFIER_KEYS = {"Ctrl": 0x11, "Alt": 0x12, "Shift": 0x10}
TAKEN = " занята. Используйте кнопку редактора."


def key_code(name):
    if name.startswith("F") and name[1:].isdigit():
        return 0x70 + int(name[1:]) - 1
    assert len(name) == 1 and name.isalnum(), name
    return ord(name.upper())


def press_combination(world, combination):
    """Presses and releases "Ctrl+Alt+F8" through SendInput, as the player's keyboard does."""
    *modifiers, key = combination.split("+")
    downs = [f"kdown:{hex(MODIFIER_KEYS[m])}" for m in modifiers]
    ups = [f"kup:{hex(MODIFIER_KEYS[m])}" for m in reversed(modifiers)]
    code = hex(key_code(key))
    press(world, *downs, f"kdown:{code}", "30", f"kup:{code}", *ups)


def registered(world, combination):
    """True when some program (Veltrane here) holds the combination: the helper cannot take it."""
    *modifiers, key = combination.split("+")
    flags = sum({"Ctrl": MOD_CONTROL, "Alt": MOD_ALT, "Shift": MOD_SHIFT}[m] for m in modifiers)
    return not take_hotkey(world, flags, key_code(key))


def ring(world, state):
    """The highlight's amber ring of radius 40 around the centre."""
    cx, cy = centre_of(state)
    screen = Screen(world.display)
    return all(screen.at(x, y)[0] > 150 and screen.at(x, y)[2] < screen.at(x, y)[0]
               for x, y in ((cx + 40, cy), (cx - 41, cy), (cx, cy + 40), (cx, cy - 41)))


def hotkey_checks(world, checks, program, state):
    def shown():
        return crosshair_shown(world, program, state)

    def toggles(combination):
        """The combination hides the crosshair and shows it again."""
        assert wait_for(shown, 5), "the crosshair is not shown to begin with"
        press_combination(world, combination)
        assert wait_for(lambda: hidden(world, state), 5), f"{combination} did not hide the crosshair"
        press_combination(world, combination)
        assert wait_for(shown, 5), f"{combination} did not show the crosshair again"

    def highlights(combination):
        press_combination(world, combination)
        assert wait_for(lambda: ring(world, state), 4.5, 0.05), f"{combination} showed no highlight"
        assert wait_for(lambda: not ring(world, state), 15, 0.2), "the highlight never ended"

    def write(toggle, beacon, warning=""):
        """Writes the pair; the answer names what holds, the warning line what was refused."""
        current = program.settings()
        settings = dict(current["Settings"], Toggle=toggle, Beacon=beacon)
        status, body = program.api("PUT", "/api/settings", {"Settings": settings, "Revision": current["Revision"]})
        assert status == 200, (status, body.decode(errors="replace"))
        answer = json.loads(body)
        assert answer["Warning"] == warning, answer
        assert program.state()["Warning"] == warning, program.state()["Warning"]
        return answer

    def stored():
        file = settings_file(world)
        return file["Toggle"], file["Beacon"]

    def rebound():
        assert registered(world, "Ctrl+Alt+F8"), "Ctrl+Alt+F8 is not registered at start"
        write("Ctrl+Shift+K", "Ctrl+Alt+F9")
        assert wait_for(lambda: not registered(world, "Ctrl+Alt+F8"), 5), "Ctrl+Alt+F8 was not let go"
        assert registered(world, "Ctrl+Shift+K"), "Ctrl+Shift+K is not registered"
        assert stored() == ("Ctrl+Shift+K", "Ctrl+Alt+F9")
        toggles("Ctrl+Shift+K")
        # A posted WM_HOTKEY of the action's one id does the same.
        world.post(WM_HOTKEY, 1)
        assert wait_for(lambda: hidden(world, state), 5), "the posted hotkey did not hide the crosshair"
        assert saved_state(world)["Visible"] is False
        world.post(WM_HOTKEY, 1)
        assert wait_for(shown, 5)
        write("Ctrl+Alt+F8", "Ctrl+Alt+F9")
    checks.check("a re-bound hotkey is registered at once and its key press toggles", rebound)

    def swap():
        answer = write("Ctrl+Alt+F9", "Ctrl+Alt+F8")
        assert answer["Hotkeys"] == {"Toggle": "Ctrl+Alt+F9", "Beacon": "Ctrl+Alt+F8"}, answer
        assert stored() == ("Ctrl+Alt+F9", "Ctrl+Alt+F8")
        toggles("Ctrl+Alt+F9")
        highlights("Ctrl+Alt+F8")
        write("Ctrl+Alt+F8", "Ctrl+Alt+F9")
        toggles("Ctrl+Alt+F8")
    checks.check("F8 and F9 swap in one write and each works at once", swap)

    def move_then_reset():
        write("Ctrl+Alt+K", "Ctrl+Alt+F9")
        write("Ctrl+Alt+K", "Ctrl+Alt+F8")
        assert stored() == ("Ctrl+Alt+K", "Ctrl+Alt+F8")
        toggles("Ctrl+Alt+K")
        answer = write("Ctrl+Alt+F8", "Ctrl+Alt+F9")  # what "Сбросить" writes
        assert answer["Hotkeys"] == {"Toggle": "Ctrl+Alt+F8", "Beacon": "Ctrl+Alt+F9"}, answer
        assert stored() == ("Ctrl+Alt+F8", "Ctrl+Alt+F9")
        toggles("Ctrl+Alt+F8")
        # K first, then the highlight: once the ring shows, the window thread has had K's turn.
        press_combination(world, "Ctrl+Alt+K")
        highlights("Ctrl+Alt+F9")
        assert shown(), "Ctrl+Alt+K still toggles"
        assert not registered(world, "Ctrl+Alt+K"), "Ctrl+Alt+K is still registered"
    checks.check("toggle to Ctrl+Alt+K, beacon to Ctrl+Alt+F8, then the defaults: F8 toggles, F9 highlights, "
                 "K does nothing", move_then_reset)

    def taken():
        holder = subprocess.Popen(["wine", world.helper("take_hotkey"), str(MOD_CONTROL | MOD_ALT), hex(0x4B), "90"],
                                  env=world.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            assert holder.stdout.readline().strip() == "held"
            before = open(os.path.join(world.local, "Veltrane", "settings.json"), "rb").read()
            answer = write("Ctrl+Alt+K", "Ctrl+Alt+F9", "Ctrl+Alt+K" + TAKEN)
            assert answer["Hotkeys"] == {"Toggle": "Ctrl+Alt+F8", "Beacon": "Ctrl+Alt+F9"}, answer
            assert stored() == ("Ctrl+Alt+F8", "Ctrl+Alt+F9")
            assert program.settings()["Settings"]["Toggle"] == "Ctrl+Alt+F8"
            toggles("Ctrl+Alt+F8")
            assert open(os.path.join(world.local, "Veltrane", "settings.json"), "rb").read() == before
            # Both change, one is refused: the other holds and is stored; the refused one keeps
            # its previous combination and is the only one named.
            answer = write("Ctrl+Shift+J", "Ctrl+Alt+K", "Ctrl+Alt+K" + TAKEN)
            assert answer["Hotkeys"] == {"Toggle": "Ctrl+Shift+J", "Beacon": "Ctrl+Alt+F9"}, answer
            assert stored() == ("Ctrl+Shift+J", "Ctrl+Alt+F9")
            toggles("Ctrl+Shift+J")
            highlights("Ctrl+Alt+F9")
        finally:
            holder.kill()
            holder.wait()
        write("Ctrl+Alt+F8", "Ctrl+Alt+F9")  # clears the warning
    checks.check("a combination held by another program: the previous one works, only it is named, "
                 "settings.json keeps the previous one; the other action's change holds", taken)

    def text_order():
        write("Shift+Ctrl+F7", "Ctrl+Alt+F9")
        assert stored() == ("Ctrl+Shift+F7", "Ctrl+Alt+F9"), stored()
        assert program.settings()["Settings"]["Toggle"] == "Ctrl+Shift+F7"
        toggles("Ctrl+Shift+F7")
        write("Ctrl+Alt+F8", "Ctrl+Alt+F9")
        toggles("Ctrl+Alt+F8")
    checks.check("a combination is stored with its modifiers in the order Ctrl, Alt, Shift, Win", text_order)


# ---------------------------------------------------------------------------- aiming

def frame_file_shows(path, frame):
    """Whether reticle.bin holds the frame (a preview's straight RGBA) as the widget reads it:
    its size, then premultiplied BGRA within one step of rounding."""
    width, height, rgba = frame
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return False
    if data[:4] != b"PXL1" or struct.unpack("<II", data[4:12]) != (width, height) or len(data) != 12 + len(rgba):
        return False
    for i in range(0, len(rgba), 4):
        r, g, b, a = rgba[i:i + 4]
        expected = (b * a / 255, g * a / 255, r * a / 255, a)
        if any(abs(data[12 + i + k] - expected[k]) > 1 for k in range(4)):
            return False
    return True


def press(world, *steps):
    result = world.run_helper("send_input", *steps)
    assert result.returncode == 0, (result.returncode, result.stdout.decode(), result.stderr.decode()[-500:])


PAD_MISSING = ("Геймпад для прицеливания не найден: прицел показан, как будто ничего не зажато. "
               "Подключите геймпад — Велтрейн найдёт его сам.")


def aim_checks(world, checks, program, state):
    def hide_while_held():
        program.put_settings(lambda s: s.update(Aim="hide", AimButton="right"))
        assert wait_for(lambda: crosshair_shown(world, program, state), 5)
        before = os.stat(world.profiles).st_mtime_ns
        press(world, "down:right")
        assert wait_for(lambda: hidden(world, state), 3), "still shown while the button is held"
        press(world, "up:right")
        assert wait_for(lambda: crosshair_shown(world, program, state), 3), "not shown after release"
        press(world, "down:middle")
        time.sleep(0.5)
        assert crosshair_shown(world, program, state), "another button hid it"
        press(world, "up:middle")
        assert os.stat(world.profiles).st_mtime_ns == before, "profiles.json was written"
        assert saved_state(world)["Visible"] is True
        # Wine runs every program elevated, so no game can keep the button from this one.
        assert program.settings()["AimWarning"] == "" and program.state()["Warning"] == ""
    checks.check("hiding while the right button is held, driven by SendInput", hide_while_held)

    def show_while_held():
        program.put_settings(lambda s: s.update(Aim="show", AimButton="x1"))
        assert wait_for(lambda: hidden(world, state), 3), "shown without the button"
        press(world, "down:x1")
        assert wait_for(lambda: crosshair_shown(world, program, state), 3), "not shown while held"
        press(world, "up:x1")
        assert wait_for(lambda: hidden(world, state), 3), "still shown after release"
        program.put_settings(lambda s: s.update(Aim="", AimButton="right"))
        assert wait_for(lambda: crosshair_shown(world, program, state), 3)
    checks.check("showing only while side button 1 is held", show_while_held)

    def key_held():
        # A keyboard key through GetAsyncKeyState: Shift from either side hides it, Ctrl does not.
        program.put_settings(lambda s: s.update(Aim="hide", AimDevice="key", AimKey="Shift"))
        assert wait_for(lambda: crosshair_shown(world, program, state), 5)
        for down, up in (("kdown:0xA0", "kup:0xA0"), ("kdown:0xA1", "kup:0xA1")):  # VK_LSHIFT, VK_RSHIFT
            press(world, down)
            assert wait_for(lambda: hidden(world, state), 3), f"still shown while {down} is held"
            press(world, up)
            assert wait_for(lambda: crosshair_shown(world, program, state), 3), f"not shown after {up}"
        press(world, "kdown:0x11")
        time.sleep(0.5)
        assert crosshair_shown(world, program, state), "Ctrl hid it"
        press(world, "kup:0x11")
        # The mouse button is no longer the aiming input.
        press(world, "down:right")
        time.sleep(0.5)
        assert crosshair_shown(world, program, state), "the right button hid it"
        press(world, "up:right")
        program.put_settings(lambda s: s.update(Aim="", AimDevice="mouse"))
    checks.check("hiding while a key is held, driven by SendInput", key_held)

    def no_controller():
        # Wine's XInput answers ERROR_DEVICE_NOT_CONNECTED for every slot: said once on the warning
        # line, the crosshair as if nothing were held in either mode, the program answering on.
        program.put_settings(lambda s: s.update(Aim="show", AimDevice="pad", AimPad="lt"))
        assert wait_for(lambda: PAD_MISSING in program.state()["Warning"], 5), program.state()["Warning"]
        assert wait_for(lambda: hidden(world, state), 3), "shown without the trigger held"
        time.sleep(1.5)  # past a second look at the slots: still said once
        assert program.state()["Warning"].count(PAD_MISSING) == 1, program.state()["Warning"]
        program.put_settings(lambda s: s.update(Aim="hide"))
        assert wait_for(lambda: crosshair_shown(world, program, state), 3)
        program.put_settings(lambda s: s.update(Aim="", AimDevice="mouse"))
        assert wait_for(lambda: PAD_MISSING not in program.state()["Warning"], 5), program.state()["Warning"]
    checks.check("a controller that is not there (Wine's XInput): said once, shown as if nothing were held",
                 no_controller)
    other = 1 if state["Active"] != 1 else 2
    aimed = dict(state, Active=other)

    def stored_profiles():
        try:
            with open(world.profiles, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def other_profile_while_held():
        before = stored_profiles()
        program.put_settings(lambda s: s.update(Aim="profile", AimProfile=state["Profiles"][other]["Name"],
                                                AimButton="right"))
        assert wait_for(lambda: crosshair_shown(world, program, state), 3)
        for _ in range(2):
            press(world, "down:right")
            assert wait_for(lambda: crosshair_shown(world, program, aimed), 3), "the aiming profile is not shown"
            assert not crosshair_shown(world, program, state), "the everyday profile still shows"
            press(world, "up:right")
            assert wait_for(lambda: crosshair_shown(world, program, state), 3), "the everyday profile is not back"
        assert stored_profiles() == before, "aiming wrote profiles.json"
        assert settings_file(world)["AimProfile"] == state["Profiles"][other]["Name"]
    checks.check("another profile while the right button is held, driven by SendInput", other_profile_while_held)

    def game_bar_other_profile():
        frame_path = os.path.join(world.local, "Packages", world.args.family, "LocalState", "reticle.bin")
        os.makedirs(os.path.dirname(frame_path), exist_ok=True)
        everyday = program.preview(active_profile(state))
        aiming = program.preview(active_profile(aimed))
        program.put_state(lambda s: s.update(GameBar=True))
        assert wait_for(lambda: frame_file_shows(frame_path, everyday), 3), "reticle.bin is not the everyday frame"
        press(world, "down:right")
        assert wait_for(lambda: frame_file_shows(frame_path, aiming), 3), "reticle.bin is not the aiming frame"
        press(world, "up:right")
        assert wait_for(lambda: frame_file_shows(frame_path, everyday), 3)
        program.put_state(lambda s: s.update(GameBar=False))
        program.put_settings(lambda s: s.update(Aim=""))
        assert wait_for(lambda: crosshair_shown(world, program, state), 5)
    checks.check("Game Bar mode writes the aiming profile's frame while the button is held", game_bar_other_profile)

    def game_bar_frame():
        frame_path = os.path.join(world.local, "Packages", world.args.family, "LocalState", "reticle.bin")
        os.makedirs(os.path.dirname(frame_path), exist_ok=True)
        program.put_settings(lambda s: s.update(Aim="hide", AimButton="right"))
        program.put_state(lambda s: s.update(GameBar=True))
        assert wait_for(lambda: os.path.exists(frame_path) and os.path.getsize(frame_path) > 12, 3)
        written = os.stat(frame_path).st_mtime_ns
        time.sleep(1.5)
        assert os.stat(frame_path).st_mtime_ns == written, "reticle.bin rewritten without a change"
        press(world, "down:right")
        assert wait_for(lambda: open(frame_path, "rb").read() == b"PXL1" + bytes(8), 3), "no empty frame"
        press(world, "up:right")
        assert wait_for(lambda: os.path.getsize(frame_path) > 12, 3)
        assert saved_state(world)["Visible"] is True
        program.put_state(lambda s: s.update(GameBar=False))
        program.put_settings(lambda s: s.update(Aim=""))
        assert wait_for(lambda: crosshair_shown(world, program, state), 5)
    checks.check("Game Bar mode hides for aiming through the empty frame, written once per change",
                 game_bar_frame)


def swapped_buttons(world):
    """Left and right swapped for a left-handed player: the system's "правая" is the mouse's
    left-hand key, a raw-input game's is the right-hand key; each side watches its own. Wine
    keeps SM_SWAPBUTTON per process from its start (Windows has one for the session), so the
    swap is set before this program starts."""
    press(world, "swap:on")
    program = Program(world)
    try:
        program.wait_editor()
        state = program.state()["State"]
        for mapping, watched, other in (("logical", "left", "right"), ("physical", "right", "left")):
            program.put_settings(lambda s: s.update(Aim="hide", AimButton="right", AimButtonMapping=mapping))
            assert wait_for(lambda: crosshair_shown(world, program, state), 5), mapping
            press(world, "down:" + other)
            time.sleep(0.5)
            assert crosshair_shown(world, program, state), f"{mapping}: the {other}-hand key hid it"
            press(world, "up:" + other)
            press(world, "down:" + watched)
            assert wait_for(lambda: hidden(world, state), 3), f"{mapping}: still shown while the {watched}-hand key is held"
            press(world, "up:" + watched)
            assert wait_for(lambda: crosshair_shown(world, program, state), 3), f"{mapping}: not shown after release"
        program.put_settings(lambda s: s.update(Aim="", AimButtonMapping="logical"))
        program.action("exit")
        assert program.wait_exit() == 0
    finally:
        program.kill()
        press(world, "swap:off")


# ---------------------------------------------------------------------------- game rules

def rule_checks(world, checks, program, state):
    def foreground_switches_profile():
        program.put_settings(lambda s: s.update(Rules=[{"Program": "GAME_WINDOW.exe", "Profile": "Орбита"}]))
        before = os.stat(world.profiles).st_mtime_ns
        game = subprocess.Popen(["wine", world.helper("game_window"), "40"], env=world.env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            assert game.stdout.readline().strip() == "front", "the stand-in game never came to the front"
            orbit = dict(state, Active=2)
            assert wait_for(lambda: crosshair_shown(world, program, orbit), 5), "the rule's profile is not shown"
            screen = program.settings()["Screen"]
            assert screen == {"Profile": 2, "Program": "game_window.exe"}, screen
            assert "game_window.exe" in json.loads(program.api("GET", "/api/programs")[1])
            assert program.state()["State"]["Active"] == 0
        finally:
            game.kill()
            game.wait()
        assert wait_for(lambda: crosshair_shown(world, program, state), 5), "the active profile did not return"
        assert program.settings()["Screen"] == {"Profile": -1, "Program": ""}
        assert os.stat(world.profiles).st_mtime_ns == before, "profiles.json was written"
    checks.check("a rule's program in the foreground shows its profile on the screen capture",
                 foreground_switches_profile)

    def rename_keeps_rule():
        program.put_state(lambda s: s["Profiles"][2].update(Name="Орбита 2"), renames=[("Орбита", "Орбита 2")])
        assert settings_file(world)["Rules"] == [{"Program": "GAME_WINDOW.exe", "Profile": "Орбита 2"}]
        program.put_state(lambda s: s["Profiles"][2].update(Name="Орбита"), renames=[("Орбита 2", "Орбита")])
        program.put_settings(lambda s: s.update(Rules=[]))
    checks.check("renaming a profile carries its rules along", rename_keeps_rule)


# ---------------------------------------------------------------------------- measures

def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wineserver_pid(world):
    found = subprocess.run(["pgrep", "-f", "wineserver"], capture_output=True, text=True).stdout.split()
    for pid in found:  # the one serving this prefix: its environment names it
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if world.env["WINEPREFIX"].encode() in f.read():
                    return int(pid)
        except OSError:
            pass
    return None


def latency_rows(world, program, aim, direction, device="mouse"):
    program.put_settings(lambda s: s.update(Aim=aim, AimButton="right", AimDevice=device, AimKey="Shift"))
    time.sleep(1)
    result = world.run_helper("aim_latency", 50, "shift" if device == "key" else "right", direction, timeout=300)
    assert result.returncode == 0, (result.returncode, result.stdout.decode())
    times = [float(line) for line in result.stdout.decode().split()]
    hits = sorted(t for t in times if t >= 0)

    def percentile(p):  # nearest rank
        return hits[max(0, min(len(hits) - 1, -(-p * len(hits) // 100) - 1))]
    return [f"{percentile(50):.1f}", f"{percentile(90):.1f}", f"{hits[-1]:.1f}", str(len(times) - len(hits))]


def measure(world, program, seconds):
    rows = [("press to hidden (option \"hide\")", latency_rows(world, program, "hide", "press")),
            ("release to hidden (option \"show\")", latency_rows(world, program, "show", "release")),
            # Only the press: under Wine a key that SendInput holds reads as let go once the overlay
            # window shows, so "show only while held" cannot be timed with a key here.
            ("Shift press to hidden (option \"hide\")", latency_rows(world, program, "hide", "press", "key"))]
    print("# measure | 50 changes driven by SendInput | median ms | 90th percentile ms | worst ms | never hidden |")
    for name, values in rows:
        print(f"# measure | {name} | " + " | ".join(values) + " |")
    server = wineserver_pid(world)
    rows = []
    # The controller without one plugged in: Wine's XInput has none to give.
    for aim, device in (("hide", "mouse"), ("hide", "key"), ("hide", "pad"), ("", "mouse")):
        program.put_settings(lambda s: s.update(Aim=aim, AimDevice=device))
        time.sleep(2)
        own, other = cpu_seconds(program.process.pid), cpu_seconds(server) if server else 0
        time.sleep(seconds)
        own = cpu_seconds(program.process.pid) - own
        other = (cpu_seconds(server) - other) if server else float("nan")
        rows.append((f"{aim} ({device})" if aim else "off", own / seconds * 100, other / seconds * 100))
    print(f"# measure | aiming option | Veltrane.exe CPU % of one core over {seconds} s | wineserver CPU % |")
    for aim, own, other in rows:
        print(f"# measure | {aim} | {own:.2f} | {other:.2f} |")


# ---------------------------------------------------------------------------- main

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--helpers", required=True)
    parser.add_argument("--family", default=None)
    parser.add_argument("--measure", action="store_true")
    parser.add_argument("--idle-seconds", type=int, default=60)
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--only", help="comma-separated groups: autostart, hotkeys, aim, rules, run, swap (all by default)")
    args = parser.parse_args()
    args.exe = os.path.abspath(args.exe)
    args.helpers = os.path.abspath(args.helpers)
    if args.family is None:
        args.family = widget_family()

    world = World(args)
    checks = Checks()
    program = Program(world)
    try:
        program.wait_editor()
        state = program.state()["State"]
        assert program.state()["Warning"] == "", program.state()["Warning"]
        groups = args.only.split(",") if args.only else ["autostart", "hotkeys", "aim", "rules", "run", "swap"]
        unknown = set(groups) - {"autostart", "hotkeys", "aim", "rules", "run", "swap"}
        assert not unknown, f"unknown groups: {unknown}"
        if "autostart" in groups:
            autostart_checks(world, checks, program)
        if "hotkeys" in groups:
            hotkey_checks(world, checks, program, state)
        if "aim" in groups:
            aim_checks(world, checks, program, state)
        if "rules" in groups:
            rule_checks(world, checks, program, state)
        if args.measure:
            measure(world, program, args.idle_seconds)
        program.action("exit")
        program.wait_exit()
        if "run" in groups:
            checks.check("started by the Run value: the crosshair without the editor",
                          lambda: autostarted_run(world, checks))
        if "swap" in groups:
            checks.check("with swapped buttons, the system's right button or the mouse's own, as chosen",
                         lambda: swapped_buttons(world))
    finally:
        program.kill()
        world.close()
    return checks.exit_code()


if __name__ == "__main__":
    sys.exit(main())
