#pragma once
// The list of what a code or a profile cannot carry, as every mapping of this folder builds it.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "codes/texts.h"
#include "model/profile.h"

namespace veltrane::codes {

// A text listed once, however many values it speaks for.
inline void addOnce(std::vector<std::string>& lost, std::string_view text) {
    if (std::find(lost.begin(), lost.end(), text) == lost.end()) lost.emplace_back(text);
}

// What the games' straight lines lose of the profile's arm form: wedges, or rounded bar ends
// (wedges have none to lose).
inline void addArmFormLost(const Profile& p, std::vector<std::string>& lost) {
    switch (p.ArmForm) {
        case ArmForm::Bar:
            if (p.Rounded) lost.emplace_back(kLostRounded);
            break;
        case ArmForm::Triangle:
            lost.emplace_back(kLostWedges);
            break;
    }
}

}  // namespace veltrane::codes
