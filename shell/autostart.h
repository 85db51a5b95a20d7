#pragma once
// "Start with Windows": the per-user Run value named Veltrane, nothing else and nowhere else
// (no administrator rights needed).
#include <string>
#include <vector>

#include "model/error.h"
#include "server/player_settings.h"

namespace veltrane {

// Whether the Run value starts this program file, or names another copy.
AutostartStatus readAutostart();

// On: the Run value starts this program file with the autostart argument. Off: the value
// is removed (a missing value is no error).
Status writeAutostart(bool on);

// The command line's arguments as UTF-8, the program's own name first.
std::vector<std::string> commandLineArguments();

}  // namespace veltrane
