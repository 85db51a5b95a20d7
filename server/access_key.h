#pragma once
// The run's access key: 32 bytes from the system's cryptographic random source in the
// URL-safe Base64 alphabet without padding (43 characters).
#include <string>

#include "model/error.h"

namespace veltrane {

inline constexpr std::size_t kAccessKeyBytes = 32;

Result<std::string> makeAccessKey();

}  // namespace veltrane
