#include "linux/snap_browser.h"

#include <algorithm>

namespace veltrane {

std::optional<std::string> snapOfDesktopEntry(std::string_view id) {
    constexpr std::string_view kEnding = ".desktop";
    if (!id.ends_with(kEnding)) return std::nullopt;
    id.remove_suffix(kEnding.size());
    const std::size_t split = id.find('_');
    if (split == std::string_view::npos || split == 0 || split + 1 == id.size()) return std::nullopt;
    // Snap names: lower-case letters, digits and dashes, at most 40, not starting with a dash.
    const std::string_view snap = id.substr(0, split);
    const bool named = snap.size() <= 40 && snap.front() != '-' &&
                       std::all_of(snap.begin(), snap.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
                       });
    if (!named) return std::nullopt;
    return std::string(snap);
}

std::filesystem::path snapPageFolder(const std::filesystem::path& home, std::string_view snap) {
    return home / "snap" / std::string(snap) / "common" / "veltrane";
}

}  // namespace veltrane
