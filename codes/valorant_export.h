#pragma once
// A profile as a Valorant profile code: the primary crosshair's inner lines, centre dot and
// outlines as the profile draws them, for a monitor monitorHeight pixels tall (Valorant's
// pixels are a 1080-line screen's); the outer lines off and the lines still.
#include <string>
#include <vector>

#include "codes/valorant_code.h"
#include "model/error.h"
#include "model/profile.h"

namespace veltrane::codes {

struct ValorantExported {
    std::string code;  // "0;P;…", the keys that differ from the game's defaults
    ValorantCrosshair values;
    std::vector<std::string> lost;  // what the code cannot carry (Russian, for the player)
};

// Fails, with a Russian text, for a picture profile and for one that draws nothing the
// code can carry. The profile is expected to be valid.
Result<ValorantExported> exportValorant(const Profile& profile, int monitorHeight);

// The code of the settings: "0;P", then each primary key whose value is not the game's default.
std::string encodeValorant(const ValorantCrosshair& values);

}  // namespace veltrane::codes
