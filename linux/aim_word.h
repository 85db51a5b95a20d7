#pragma once
// A report of the aiming poller as it travels to the main loop through the action queue:
// "aim-<poll>:<state>:<down>:<detail>" (state 0 present, 1 missing, 2 denied, 3 failed; down
// 0 or 1; the system's words last, so they may hold any byte but a newline).
#include <optional>
#include <string>
#include <string_view>

#include "desktop/aim_input.h"

namespace veltrane {

struct AimReport {
    unsigned poll = 0;  // the poll that took the sample (LinuxHost counts them)
    AimSample sample;
    bool operator==(const AimReport&) const = default;
};

std::string aimWord(unsigned poll, const AimSample& sample);
// The report a word carries; none for a word that is not one.
std::optional<AimReport> readAimWord(std::string_view word);

}  // namespace veltrane
