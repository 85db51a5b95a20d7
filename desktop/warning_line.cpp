#include "desktop/warning_line.h"

#include <utility>
#include <vector>

namespace veltrane {

bool WarningLine::set(Warning source, std::string text) {
    std::string& part = parts_[index(source)];
    if (part == text) return false;
    part = std::move(text);
    return true;
}

std::vector<Notice> WarningLine::notices() const {
    std::vector<Notice> out;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (parts_[i].empty()) continue;
        // Aiming and the autostart switch are on the editor's settings page; a Wayland
        // session's remedy is the desktop's own shortcuts, which the editor explains.
        const auto source = static_cast<Warning>(i);
        const bool settings = source == Warning::Aim || source == Warning::AimProfile || source == Warning::Autostart;
        out.push_back({parts_[i], settings ? "settings" : source == Warning::Session ? "shortcuts" : ""});
    }
    return out;
}

}  // namespace veltrane
