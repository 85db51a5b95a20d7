#include "shell/startup_approved.h"

#include "shell/windows_player.h"

namespace veltrane {

bool startupDisabled(std::span<const unsigned char> approved) {
    return !approved.empty() && (approved.front() & 1) != 0;
}

std::optional<std::array<unsigned char, kStartupApprovedSize>> startupEnabling(
    const std::optional<std::vector<unsigned char>>& approved) {
    if (!approved || !startupDisabled(*approved)) return std::nullopt;
    std::array<unsigned char, kStartupApprovedSize> enabled{};
    enabled[0] = static_cast<unsigned char>(approved->front() & ~1u);
    return enabled;
}

AutostartStatus autostartStatus(std::optional<std::string_view> runData, std::string_view exePath,
                                const std::optional<std::vector<unsigned char>>& approved) {
    AutostartStatus status;
    status.available = true;
    if (!runData) return status;  // a StartupApproved value without a Run value starts nothing
    status.disabled = approved && startupDisabled(*approved);
    const bool starts = runValueStarts(*runData, exePath);
    status.on = starts && !status.disabled;
    if (!starts) status.other = runValuePath(*runData);
    return status;
}

}  // namespace veltrane
