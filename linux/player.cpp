#include "linux/player.h"

#include <mutex>

#include "linux/actions.h"
#include "linux/program.h"
#include "server/limits.h"
#include "linux/x11.h"

namespace veltrane {

PlayerHost playerHost() {
    PlayerHost host;
    host.gameBar = false;
    host.moveHotkeys = [](const HotkeyPair& wanted) {
        return program().player.handoff.call(
            wanted,
            [] {
                program().actions.post("hotkeys");
                return true;
            },
            kHotkeyMoveTimeout);
    };
    return host;
}

void applySettings() {
    Program& p = program();
    Settings settings;
    {
        std::lock_guard lock(p.app.mu);
        settings = p.app.player.value;
    }
    const AimMode mode = aimMode(settings.Aim);
    if (mode != p.player.mode) {
        p.player.mode = mode;
        p.player.held = false;
    }
    refresh();
}

void serveHotkeyMove() {
    // Until the key grabs plug in here, nothing is held: the move reports every combination
    // as not taken up, and the editor shows them as not held.
    program().player.handoff.serve([](const HotkeyPair&) { return HotkeyMove{}; });
}

bool playerEvent(const _XEvent&) { return false; }

std::optional<std::chrono::steady_clock::time_point> playerDeadline() { return std::nullopt; }

void playerTimer(std::chrono::steady_clock::time_point) {}

State onScreen(const State& stored) {
    const Player& player = program().player;
    return screenState(stored, player.ruleProfile, player.mode, player.held);
}

void stopPlayer() {}

}  // namespace veltrane
