#pragma once
// The built-in preset library: 29 designs in six categories, each made from the base profile.
#include <string>
#include <vector>

#include "model/profile.h"

namespace veltrane {

struct Preset {
    std::string Category;
    veltrane::Profile Profile;
};

// A new list of the 29 presets in library order on every call.
std::vector<Preset> builtins();

}  // namespace veltrane
