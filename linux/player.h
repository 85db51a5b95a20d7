#pragma once
// The player's settings at work on the main thread: hotkeys, hiding while aiming and the
// profile that the active game asks for. The decisions are desktop/'s and model/'s; this file
// carries them out with the X calls of linux/x_hotkeys, aim_poller and active_program.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/player_logic.h"
#include "linux/aim_poller.h"
#include "model/hotkey_pair.h"
#include "model/profile.h"
#include "server/hotkey_handoff.h"
#include "server/player_settings.h"

union _XEvent;

namespace veltrane {

struct Player {
    using Clock = std::chrono::steady_clock;
    HotkeyHandoff handoff;  // a settings write's hotkey move, waiting for the main thread
    HotkeyPair hotkeys;  // what the key grabs hold
    AimMode mode = AimMode::Off;
    int aimButton = 0;  // the button polled (aimButtonNumber); 0 while polling is off
    AimPoller aim;
    bool held = false;  // the aiming button, as the poller last reported it
    bool rules = false;  // game rules exist: the active program is looked at
    std::optional<Clock::time_point> nextRules;
    std::optional<std::size_t> ruleProfile;  // the profile the active program's rule shows
    std::string activeProgram;
};

// The platform operations that the editor service reaches. The Game Bar output does not exist
// here, so the editor does not offer it.
PlayerHost playerHost();

// Applies App's settings (hotkeys, aiming, rules), then refreshes.
void applySettings();

// The hotkey move that a settings write handed over, made on the main thread.
void serveHotkeyMove();

// An X event for the player (a grabbed key, a keymap change); true when it was one.
bool playerEvent(_XEvent& event);

// A report of the aiming poller ("aim-held:<button>", "aim-free:<button>"), acted on; true when
// `action` is one (a report for a button no longer polled does nothing).
bool aimReport(std::string_view action);

// When the look at the active program wants playerTimer next; none while no rule exists.
std::optional<Player::Clock::time_point> playerDeadline();
void playerTimer(Player::Clock::time_point now);

// The state as the screen shows it (the rule's profile, hidden while aiming asks for it). The
// stored state stays as it is.
State onScreen(const State& stored);

// At the end: hotkeys let go, polling stopped.
void stopPlayer();

}  // namespace veltrane
