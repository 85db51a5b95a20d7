#pragma once
// Which profile the overlay draws while the editor sends live frames: the latest frame in
// place of the active profile, until it is older than kLiveFrameLife or a save ends it.
#include <chrono>
#include <optional>

#include "model/profile.h"
#include "server/live_profile.h"

namespace veltrane {

// How long a live frame stays on screen with no newer one. The page sends frames many times
// a second while a control moves and stops when the player lets go (the save that follows
// makes the change stored) or when its save fails: then this brings the stored state back.
inline constexpr std::chrono::milliseconds kLiveFrameLife{2000};

struct LiveScreen {
    State state;  // what to draw
    // How long until the stored state must come back; none while it shows.
    std::optional<std::chrono::milliseconds> timeLeft;
};

// `screen` is the stored state as the screen would show it (game rule, aiming); `live` the
// latest frame, if any. Visibility, output and place stay the stored state's.
LiveScreen liveScreen(State screen, const std::optional<LiveFrame>& live,
                      std::chrono::steady_clock::time_point now);

}  // namespace veltrane
