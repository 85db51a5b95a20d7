#pragma once
// The state file profiles.json: read once at start-up, rewritten whole after every change.
#include <filesystem>

#include "model/error.h"
#include "model/profile.h"

namespace veltrane {

// The factory state when the file is missing; otherwise the parsed, valid state.
// A damaged file gives "повреждён файл настроек <path>".
Result<State> readState(const std::filesystem::path& path);

// Writes the state through a "state-*.tmp" file in the same folder, flushed, then renamed
// over path in one step. The previous file is untouched after any failure.
Status saveState(const std::filesystem::path& path, const State& state);

}  // namespace veltrane
