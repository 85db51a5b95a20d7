#include "desktop/warning_line.h"

#include <utility>

namespace veltrane {

bool WarningLine::set(Warning source, std::string text) {
    std::string& part = parts_[index(source)];
    if (part == text) return false;
    part = std::move(text);
    return true;
}

std::string WarningLine::text() const {
    std::string joined;
    for (const std::string& part : parts_) {
        if (part.empty()) continue;
        if (!joined.empty()) joined += ' ';
        joined += part;
    }
    return joined;
}

}  // namespace veltrane
