#pragma once
// The files both programs read at start, into App: profiles.json, whose failure stops the
// start, and settings.json, which never does (an unusable file gives the defaults and the
// warning the editor shows).
#include <filesystem>

#include "model/error.h"
#include "server/app.h"

namespace veltrane {

// app.player.host is set before: the system it names picks the factory combinations.
[[nodiscard]] Status loadFiles(App& app, const std::filesystem::path& state, const std::filesystem::path& settings);

}  // namespace veltrane
