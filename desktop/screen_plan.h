#pragma once
// What one refresh draws: the stored state as the screen shows it (a game rule's profile,
// hidden while aiming), the chosen monitor and the latest live frame from the editor.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "desktop/live_view.h"
#include "model/profile.h"
#include "server/app.h"

namespace veltrane {

struct ScreenPlan {
    LiveScreen shown;  // the state to draw, and how long a live frame in it may stay
    Display display;   // the monitor it goes on
};

// The profile that the game rule for `program` shows, when rules are looked at (`looking`),
// and what the editor is told about it (App's player.screenProfile and screenProgram).
std::optional<std::size_t> ruleOnScreen(App& app, bool looking, const std::string& program);

// Reads the three together under App::mu, as a save ends the live frame under it: never a
// frame from before the save drawn over the state it stored. `onScreen` runs under the lock.
ScreenPlan planScreen(App& app, const std::function<State(const State&)>& onScreen,
                      std::chrono::steady_clock::time_point now);

}  // namespace veltrane
