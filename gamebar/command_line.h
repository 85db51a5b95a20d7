#pragma once
// What the Win32 build of the widget takes from its command line in place of Game Bar's
// activation (see gamebar/README.md):
//   (nothing)                               a plain launch: OnLaunched
//   SCHEME:REST [--extension ID] [--launch] a protocol activation; --extension makes it a
//       [--pinned] [--opacity X]            Game Bar widget activation of widget ID, --launch
//       [--centering-fails]                 its first one; the rest set what the stand-in
//                                           widget object reports
//   anything else                           another activation kind (such as a file), which
//                                           gets the platform's default handling
#include <cstdint>
#include <string>
#include <vector>

#include "gamebar/platform.h"

namespace veltrane::gamebar {

// What the stand-in for Game Bar's widget object reports.
struct WidgetHostSettings {
    std::int32_t displayMode = kDisplayModeForeground;
    double requestedOpacity = 1.0;
    bool centeringFails = false;
    bool clickThroughEnabled = false;
};

struct LaunchRequest {
    enum class Kind { Launch, Activate };
    Kind kind = Kind::Launch;
    ActivationArgs args;
    WidgetHostSettings host;
};

// The display mode that --pinned selects (PinnedOnly).
inline constexpr std::int32_t kDisplayModePinnedOnly = 1;

// arguments: the command line without the program name, in UTF-8. Unknown flags are ignored.
LaunchRequest parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace veltrane::gamebar
