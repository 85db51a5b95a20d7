#include "desktop/warning_line.h"

#include <utility>
#include <vector>

#include "desktop/refresh_logic.h"

namespace veltrane {

bool WarningLine::set(Warning source, std::string text) {
    std::string& part = parts_[index(source)];
    if (part == text) return false;
    part = std::move(text);
    return true;
}

std::string WarningLine::text() const {
    std::vector<std::string> shown;
    for (const std::string& part : parts_)
        if (!part.empty()) shown.push_back(part);
    return joinWarnings(shown);
}

}  // namespace veltrane
