#include "desktop/live_view.h"

#include <cstddef>
#include <utility>

namespace veltrane {

LiveScreen liveScreen(State screen, const std::optional<LiveFrame>& live,
                      std::chrono::steady_clock::time_point now) {
    if (!live || screen.Active < 0 || static_cast<std::size_t>(screen.Active) >= screen.Profiles.size())
        return {std::move(screen), std::nullopt};
    const auto left = live->received + kLiveFrameLife - now;
    if (left <= std::chrono::steady_clock::duration::zero()) return {std::move(screen), std::nullopt};
    screen.Profiles[static_cast<std::size_t>(screen.Active)] = live->profile;
    // Rounded up, so a timer of that length finds the frame expired rather than just short.
    return {std::move(screen), std::chrono::ceil<std::chrono::milliseconds>(left)};
}

}  // namespace veltrane
