#pragma once
// The refusal of a value outside its range, naming the setting, the value and the range.
#include <string>
#include <string_view>

#include "codes/texts.h"
#include "model/error.h"

namespace veltrane::codes {

inline Error outOfRange(std::string_view setting, long long value, long long low, long long high) {
    return Error{std::string(kTextOutOfRange) + std::string(setting) + " = " + std::to_string(value) + " (можно от " +
                 std::to_string(low) + " до " + std::to_string(high) + ")"};
}

// Refuses value when it lies outside [low, high]; nothing otherwise.
inline Status checkRange(std::string_view setting, long long value, long long low, long long high) {
    if (value < low || value > high) return outOfRange(setting, value, low, high);
    return {};
}

}  // namespace veltrane::codes
