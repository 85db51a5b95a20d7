#pragma once
// The player's default browser, started with xdg-open on a file; this program does not wait
// for it.
#include <filesystem>

#include "model/error.h"

namespace veltrane {

[[nodiscard]] Status openInBrowser(const std::filesystem::path& file);

// Collects browser starters that have ended, so none stays a zombie; never waits.
void collectEndedChildren();

}  // namespace veltrane
