#pragma once
// A crosshair code of any of the three games made into a profile.
#include <string_view>

#include "codes/sketch.h"
#include "model/error.h"

namespace veltrane::codes {

// Reads text as a CS2 code ("CS…"), an older CS:GO code ("CSGO-…") or a Valorant profile
// code ("0;…"), white space around it ignored, and makes the profile that draws it on a
// monitor monitorHeight pixels tall; a Veltrane code ("VLT-…") gives its profile as it was. Fails with a Russian text naming what is wrong.
Result<Imported> importCode(std::string_view text, int monitorHeight);

}  // namespace veltrane::codes
