#pragma once
// SHA-256 from the platform's crypto: OpenSSL's libcrypto natively, BCrypt on Windows, each loaded at
// the first hash.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/error.h"

namespace veltrane {

using Sha256Digest = std::array<std::uint8_t, 32>;

Result<Sha256Digest> sha256(std::string_view bytes);

// Lower-case hexadecimal, two digits per byte.
std::string hexLower(const Sha256Digest& digest);

}  // namespace veltrane
