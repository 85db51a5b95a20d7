#pragma once
// The package family name that Windows derives from a package's identity name and signing
// publisher: name, "_", and a 13-character publisher id. The id is the first 8 bytes of the
// SHA-256 of the publisher text in UTF-16LE, with one zero bit appended (65 bits), written
// in Crockford's base32, lower case. The hash itself is the caller's (the platform's crypto).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace veltrane::gamebar {

// The bytes that are hashed: the UTF-8 text as UTF-16LE.
std::string publisherHashInput(std::string_view publisherUtf8);

std::string publisherId(const std::array<std::uint8_t, 32>& sha256OfHashInput);

inline std::string packageFamilyName(std::string_view identityName, std::string_view publisherId) {
    return std::string(identityName) + "_" + std::string(publisherId);
}

}  // namespace veltrane::gamebar
