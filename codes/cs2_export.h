#pragma once
// A profile as a CS2 share code: a static cross (T form and dot as the profile has them),
// a dot alone, or a circle or square alone, sized for a monitor monitorHeight pixels tall.
#include <string>
#include <vector>

#include "codes/cs2_code.h"
#include "model/error.h"
#include "model/profile.h"

namespace veltrane::codes {

struct Exported {
    std::string code;  // "CS" + 44 characters
    PixelCrosshair values;
    std::vector<std::string> lost;  // what the code cannot carry (Russian, for the player)
};

// Fails, with a Russian text, for a picture profile and for one that draws nothing the
// code can carry. The profile is expected to be valid.
Result<Exported> exportCs2(const Profile& profile, int monitorHeight);

}  // namespace veltrane::codes
