#include "shell/windows_player.h"

#include "desktop/player_logic.h"
#include "model/file_names.h"

namespace veltrane {

int aimButtonKey(std::string_view word) {
    if (word == "middle") return 0x04;  // VK_MBUTTON
    if (word == "x1") return 0x05;      // VK_XBUTTON1
    if (word == "x2") return 0x06;      // VK_XBUTTON2
    return 0x02;                        // VK_RBUTTON
}

int physicalButtonKey(int key, bool swapped) {
    constexpr int kLeft = 0x01, kRight = 0x02;  // VK_LBUTTON, VK_RBUTTON
    if (!swapped) return key;
    if (key == kRight) return kLeft;
    if (key == kLeft) return kRight;
    return key;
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
