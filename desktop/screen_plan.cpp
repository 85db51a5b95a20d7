#include "desktop/screen_plan.h"

#include <mutex>
#include <optional>
#include <utility>

#include "model/displays.h"
#include "model/settings.h"

namespace veltrane {

std::optional<std::size_t> ruleOnScreen(App& app, bool looking, const std::string& program) {
    std::lock_guard lock(app.mu);
    std::optional<std::size_t> match;
    if (looking) match = ruleProfile(app.player.value.Rules, program, app.state.Profiles);
    app.player.screenProfile = match ? static_cast<std::int64_t>(*match) : -1;
    app.player.screenProgram = match ? program : std::string();
    return match;
}

ScreenPlan planScreen(App& app, const std::function<State(const State&)>& onScreen,
                      std::chrono::steady_clock::time_point now) {
    State state;
    Display display;
    std::optional<LiveFrame> live;
    {
        std::lock_guard lock(app.mu);
        state = onScreen(app.state);
        display = chosenDisplay(app.displays, state.Monitor);
        live = app.live.collect();
    }
    return {liveScreen(std::move(state), live, now), display};
}

}  // namespace veltrane
