#pragma once
// Ubuntu's default browsers are snaps. A snap may read the non-hidden part of the home and its
// own folder ~/snap/<name>/, but not $XDG_RUNTIME_DIR, where the forwarding page lives: for a
// snap browser the page goes in a private folder inside that snap's ~/snap/<name>/common.
// (A Flatpak browser's entry forwards files through the document portal, which lends it the
// page where it is.)
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

// The snap that a desktop entry's id names: snapd calls its entries "<snap>_<app>.desktop"
// ("firefox_firefox.desktop" is the firefox snap's); none for any other id.
std::optional<std::string> snapOfDesktopEntry(std::string_view id);

// Where the page goes for that snap: home/snap/<snap>/common/veltrane.
std::filesystem::path snapPageFolder(const std::filesystem::path& home, std::string_view snap);

}  // namespace veltrane
