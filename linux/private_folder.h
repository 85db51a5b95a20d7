#pragma once
// A folder that only this user may enter: the single-instance socket and the page that carries
// the editor's key live in it, and on Linux any local user may otherwise reach both.
#include <filesystem>

#include "model/error.h"

namespace veltrane {

// Creates the folder with mode 0700 (its parent must exist), or takes an existing one that
// this user owns and narrows its mode to 0700. A link, a file or another user's folder in its
// place is an error.
[[nodiscard]] Status makePrivateFolder(const std::filesystem::path& folder);

}  // namespace veltrane
