#pragma once
// Which monitor the crosshair, the widget frame and the crosshair codes are for.
#include <string>
#include <vector>

#include "model/profile.h"

namespace veltrane {

// The first display whose ID is monitor, byte for byte; else the last primary display; else
// (a list without a primary) the first at the origin (0, 0), else the first display; else, for
// no display at all, one whose fields are all zero.
Display chosenDisplay(const std::vector<Display>& displays, const std::string& monitor);

}  // namespace veltrane
