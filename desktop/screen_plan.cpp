#include "desktop/screen_plan.h"

#include <mutex>
#include <optional>
#include <utility>

#include "model/displays.h"

namespace veltrane {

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
