#pragma once
// The player's settings at work on the window thread: the hotkeys as chosen, hiding while
// aiming, and the profile that a game in the foreground asks for.
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include "desktop/player_logic.h"
#include "model/profile.h"
#include "server/hotkey_handoff.h"
#include "server/player_settings.h"
#include "shell/aim_access.h"
#include "shell/aim_poller.h"
#include "shell/hotkeys.h"

namespace veltrane {

struct Player {
    Hotkeys hotkeys;
    HotkeyHandoff handoff;  // a settings write's hotkey move, waiting for the window thread
    AimPoller aim;
    int aimKey = 0;  // the physical button being polled; 0 while polling is off
    AimMode mode = AimMode::Off;
    bool held = false;
    AimAccess access;          // whether an elevated game keeps the button from the poller
    bool elevated = false;     // this process runs as administrator
    bool rulesTimer = false;   // the foreground timer runs: game rules, or aiming on
    HWND lastForeground = nullptr;
    std::string foregroundProgram;
    std::optional<std::size_t> ruleProfile;
};

// The platform operations that the editor service reaches: the Run value, the program list
// and the hotkey move, which it hands to the window thread.
PlayerHost playerHost();

// Applies App's settings: moves the hotkeys to the stored pair where they differ, starts or
// stops polling and the rules timer, and refreshes. The hotkey warnings go to the editor's
// warning line.
void applySettings();

// The hotkey move that a settings write handed over, made on the window thread.
void serveHotkeyMove();

// The aiming button was pressed (true) or released, as the poller saw it.
void aimChanged(bool held);

// The user swapped the mouse buttons (or swapped them back): polls the other physical button.
void mouseButtonsSwapped();

// The rules timer: looks at the foreground program and refreshes when the rule that
// matches it changes; while aiming is on, also whether an elevated game keeps the button
// from the poller.
void rulesTick();

// With App::mu held: the state as the screen shows it (the rule's profile, hidden while
// aiming asks for it). The stored state stays as it is.
State onScreen(const State& stored);

// At the end: hotkeys let go, polling and the rules timer stopped.
void stopPlayer();

// WM_HOTKEY: the action of a hotkey id.
void playerHotkey(WPARAM id);

}  // namespace veltrane
