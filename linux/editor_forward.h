#pragma once
// The page that takes the browser to the editor. On Linux any local user can read another's
// command lines, so the editor's address with its key never goes on one: the browser is
// started on this page instead, a file that only the player can read, and the page forwards.
#include <filesystem>
#include <string>
#include <string_view>

#include "model/error.h"

namespace veltrane {

// The page's HTML: a script that replaces the location with url, and a link for a browser
// without scripts. The address is escaped for both places.
std::string forwardPage(std::string_view url);

// Writes the page to path in one step with mode 0600.
[[nodiscard]] Status writeForwardPage(const std::filesystem::path& path, std::string_view url);

}  // namespace veltrane
