#pragma once
// The player's settings at work on the main thread: hotkeys, hiding while aiming and the
// profile that the active game asks for. The decisions are desktop/'s; the X calls that carry
// them out plug in at the hooks below (each does nothing more than its comment says until then).
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "desktop/player_logic.h"
#include "model/profile.h"
#include "server/hotkey_handoff.h"
#include "server/player_settings.h"

union _XEvent;

namespace veltrane {

struct Player {
    HotkeyHandoff handoff;  // a settings write's hotkey move, waiting for the main thread
    AimMode mode = AimMode::Off;
    bool held = false;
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

// An X event for the player (a grabbed key); true when it was one.
bool playerEvent(const _XEvent& event);

// When the player's polling (aiming button, active program) wants playerTimer next; none while
// nothing is polled.
std::optional<std::chrono::steady_clock::time_point> playerDeadline();
void playerTimer(std::chrono::steady_clock::time_point now);

// The state as the screen shows it (the rule's profile, hidden while aiming asks for it). The
// stored state stays as it is.
State onScreen(const State& stored);

// At the end: hotkeys let go, polling stopped.
void stopPlayer();

}  // namespace veltrane
