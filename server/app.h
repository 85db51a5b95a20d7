#pragma once
// The one application object: the composition root shared by the editor service and the
// window thread. Operations that the service and the shell share take it; everything
// else takes only what it needs.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "images/image_store.h"
#include "model/actions.h"
#include "model/error.h"
#include "model/profile.h"
#include "server/limits.h"
#include "server/live_profile.h"
#include "server/player_settings.h"

namespace veltrane {

// One message of the editor's warning block and the page where the player acts on it
// ("settings", "screen"; "" where the editor has nothing to offer).
struct Notice {
    std::string text;
    std::string_view place;
    bool operator==(const Notice&) const = default;
};

struct App {
    ImageCache images;
    std::mutex mu;  // guards state, displays, drawError, revision
    State state;
    std::filesystem::path path;  // full path of profiles.json
    std::vector<Display> displays;
    std::vector<Notice> notices;  // the desktop program's warnings, one per message
    std::string drawError;  // the last refresh's output or render problem
    std::int64_t revision = 0;
    std::function<void(const std::string&)> send = [](const std::string&) {};
    std::string editorURL;
    // Runs as each API route's handler starts, with the route's path; empty in the program.
    // Tests throw from it to stand for a failure deep inside a handler (an allocation that
    // fails, a file system error). Set it before the service starts.
    std::function<void(std::string_view path)> enteringHandler;
    // Runs on the network thread once a request was read whole and handed to its lane, with
    // the request's target; empty in the program. Tests wait on it before they check that
    // something did not happen. Set it before the service starts.
    std::function<void(std::string_view target)> requestQueued;
    // How long a new stranger is spared (see strangersToClose); kFirstBytesGrace in the
    // program. Tests that open hundreds of connections lengthen it, so that a loaded machine
    // taking longer than the real grace to connect them all cannot decide what they check.
    std::chrono::milliseconds firstBytesGrace = kFirstBytesGrace;
    PlayerSettings player;  // settings.json and what the shell reports about it
    LiveProfiles live;      // the profile on screen while the player drags, not stored
};

// Flips Visible on a copy of the state, saves it and installs it only if the save succeeded.
[[nodiscard]] Status toggle(App& app);

// The part of an action that changes the stored state, made and saved under App::mu; none for
// an action that changes nothing stored (see ActionRow::changesState).
[[nodiscard]] Status storeAction(App& app, Action action);

}  // namespace veltrane
