#include "shell/player.h"

#include <mutex>
#include <vector>

#include "desktop/refresh_logic.h"
#include "desktop/screen_plan.h"
#include "model/hotkey_pair.h"
#include "server/limits.h"
#include "shell/actions.h"
#include "shell/autostart.h"
#include "shell/messages.h"
#include "shell/programs.h"
#include "shell/refresh.h"
#include "shell/shell.h"
#include "shell/windows_player.h"

namespace veltrane {
namespace {

// At start, and when a settings write that moved the hotkeys stored nothing: the stored pair
// (back). A pair that already holds is left alone, and so is the warning of the write that
// made it hold.
void bindHotkeys(Shell& s, const Settings& settings) {
    const HotkeyPair wanted = settingsHotkeys(settings);
    if (wanted == s.player.hotkeys.held()) return;
    const HotkeyMove moved = s.player.hotkeys.move(s.window, wanted);
    std::lock_guard lock(s.app.mu);
    s.app.player.hotkeys = hotkeyNames(moved.held);
    s.app.player.hotkeyWarning = moved.warning;
}

void setAiming(Player& player, HWND window, const Settings& settings) {
    player.mode = aimMode(settings.Aim);
    const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    const int key = player.mode == AimMode::Off ? 0 : physicalButtonKey(aimButtonKey(settings.AimButton), swapped);
    if (key == player.aimKey) return;
    player.aimKey = key;
    player.held = false;
    if (key == 0) player.aim.stop();
    else player.aim.start(window, key);
}

void setRulesTimer(Player& player, HWND window, bool on) {
    if (on == player.rulesTimer) return;
    player.rulesTimer = on;
    if (on) {
        SetTimer(window, kRulesTimerId, kRulesTimerPeriodMs, nullptr);
    } else {
        KillTimer(window, kRulesTimerId);
        player.lastForeground = nullptr;
        player.foregroundProgram.clear();
    }
}

// While aiming is on: whether the foreground game runs elevated and so keeps the button from
// the poller. Told to the editor's aiming card and warning line.
void lookAtAccess(Shell& s, HWND foreground) {
    Player& player = s.player;
    const HWND blocked = reinterpret_cast<HWND>(player.access.blockedWindow());
    const ForegroundLook look{player.mode != AimMode::Off, player.elevated, reinterpret_cast<std::uintptr_t>(foreground),
                              blocked && IsWindow(blocked)};
    if (!player.access.look(look, [foreground] { return windowElevated(foreground); })) return;
    std::lock_guard lock(s.app.mu);
    s.app.player.aimBlocked = player.access.blocked();
}

}  // namespace

PlayerHost playerHost() {
    PlayerHost host;
    host.readAutostart = readAutostart;
    host.writeAutostart = writeAutostart;
    host.programs = visiblePrograms;
    host.moveHotkeys = [](const HotkeyPair& wanted) {
        return shell().player.handoff.call(
            wanted, [] { return PostMessageW(shell().window, kHotkeysMessage, 0, 0) != 0; }, kHotkeyMoveTimeout);
    };
    return host;
}

void applySettings() {
    Shell& s = shell();
    Settings settings;
    {
        std::lock_guard lock(s.app.mu);
        settings = s.app.player.value;
    }
    bindHotkeys(s, settings);
    s.player.elevated = selfElevated();
    setAiming(s.player, s.window, settings);
    // The same look serves the game rules and the check of the aiming button's access, which an
    // elevated process does not need.
    const bool checkAccess = s.player.mode != AimMode::Off && !s.player.elevated;
    setRulesTimer(s.player, s.window, !settings.Rules.empty() || checkAccess);
    rulesTick();
    refresh();
}

void serveHotkeyMove() {
    Shell& s = shell();
    s.player.handoff.serve([&s](const HotkeyPair& wanted) { return s.player.hotkeys.move(s.window, wanted); });
}

void aimChanged(bool held) {
    Player& player = shell().player;
    if (player.mode == AimMode::Off || held == player.held) return;
    player.held = held;
    refresh();
}

void mouseButtonsSwapped() {
    Shell& s = shell();
    Settings settings;
    {
        std::lock_guard lock(s.app.mu);
        settings = s.app.player.value;
    }
    setAiming(s.player, s.window, settings);
    refresh();
}

void rulesTick() {
    Shell& s = shell();
    Player& player = s.player;
    HWND foreground = nullptr;
    if (player.rulesTimer) {
        foreground = GetForegroundWindow();
        if (foreground != player.lastForeground) {
            player.lastForeground = foreground;
            player.foregroundProgram = windowProgram(foreground);
        }
    }
    lookAtAccess(s, foreground);
    const std::optional<std::size_t> match = ruleOnScreen(s.app, player.rulesTimer, player.foregroundProgram);
    if (match == player.ruleProfile) return;
    player.ruleProfile = match;
    refresh();
}

State onScreen(const State& stored) {
    const Player& player = shell().player;
    std::optional<std::size_t> match;
    if (player.rulesTimer)
        match = ruleProfile(shell().app.player.value.Rules, player.foregroundProgram, stored.Profiles);
    return screenState(stored, match, player.mode, player.held);
}

void stopPlayer() {
    Shell& s = shell();
    s.player.hotkeys.unregisterAll(s.window);
    s.player.aim.stop();
    s.player.aimKey = 0;
    setRulesTimer(s.player, s.window, false);
}

void playerHotkey(WPARAM id) {
    switch (hotkeyAction(id)) {
        case HotkeyAction::Toggle: hotToggle(); break;
        case HotkeyAction::Beacon: beacon(); break;
        case HotkeyAction::None: break;
    }
}

}  // namespace veltrane
