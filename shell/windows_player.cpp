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
