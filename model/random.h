#pragma once
// Bytes from the system's cryptographic random source.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/error.h"

namespace veltrane {

Status randomBytes(std::uint8_t* out, std::size_t size);

}  // namespace veltrane
