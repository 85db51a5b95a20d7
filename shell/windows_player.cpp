#include "shell/windows_player.h"

#include "desktop/player_logic.h"
#include "model/file_names.h"

namespace veltrane {

int buttonVirtualKey(int button) {
    switch (button) {
    case 1: return 0x01;  // VK_LBUTTON
    case 2: return 0x04;  // VK_MBUTTON
    case 3: return 0x02;  // VK_RBUTTON
    case 8: return 0x05;  // VK_XBUTTON1
    case 9: return 0x06;  // VK_XBUTTON2
    default: return 0;
    }
}

AimSample xinputSample(const XInputReading& reading, PadControl control, int threshold) {
    if (reading.result == kErrorDeviceNotConnected) return {DeviceState::Missing, false, {}};
    if (reading.result != 0)
        return {DeviceState::Failed, false, "XInputGetState: " + std::to_string(reading.result)};
    bool down = false;
    switch (control) {
        case PadControl::LeftTrigger: down = triggerHeld(reading.leftTrigger, 0, 255, threshold); break;
        case PadControl::RightTrigger: down = triggerHeld(reading.rightTrigger, 0, 255, threshold); break;
        case PadControl::LeftBumper: down = (reading.buttons & kXInputLeftShoulder) != 0; break;
        case PadControl::RightBumper: down = (reading.buttons & kXInputRightShoulder) != 0; break;
    }
    return {DeviceState::Present, down, {}};
}

AimMessageData aimMessage(unsigned poll, const AimSample& sample, unsigned long code) {
    const auto state = static_cast<std::intptr_t>(sample.state);
    // Within 32 bits of lParam: two bits of state, the code above them.
    return {(static_cast<std::uintptr_t>(poll) << 1) | (sample.down ? 1U : 0U),
            state | static_cast<std::intptr_t>((code & 0x3FFFFFFF) << 2)};
}

AimMessageReport aimReport(std::uintptr_t wParam, std::intptr_t lParam) {
    AimMessageReport report;
    report.poll = static_cast<unsigned>(wParam >> 1);
    report.sample.down = (wParam & 1U) != 0;
    report.sample.state = static_cast<DeviceState>(lParam & 3);
    const auto code = static_cast<unsigned long>((lParam >> 2) & 0x3FFFFFFF);
    if (report.sample.state == DeviceState::Failed) report.sample.detail = "XInputGetState: " + std::to_string(code);
    return report;
}

std::string runValueData(std::string_view exePath) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "\"" + std::string(...).
    std::string data;
    data.reserve(exePath.size() + 3 + std::string_view(kAutostartArgument).size());
    data += '"';
    data += exePath;
    data += "\" ";
    data += kAutostartArgument;
    return data;
}

std::string runValuePath(std::string_view data) {
    if (!data.empty() && data.front() == '"') {
        const std::size_t end = data.find('"', 1);
        return end == std::string_view::npos ? std::string() : std::string(data.substr(1, end - 1));
    }
    return std::string(data.substr(0, data.find(' ')));
}

bool runValueStarts(std::string_view data, std::string_view exePath) {
    const std::string path = runValuePath(data);
    return !path.empty() && sameFileName(path, exePath);
}

}  // namespace veltrane
