#pragma once
#include <filesystem>

#include "model/error.h"

namespace veltrane {

// The folder that LOCALAPPDATA names; "%LocalAppData% is not defined" when it is unset or empty.
Result<std::filesystem::path> localAppData();

}  // namespace veltrane
