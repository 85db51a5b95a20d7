#pragma once
// Veltrane's own crosshair code: a drawn profile, every field of it, in a line short enough
// for a chat, read back by the same code field as the games' codes.
//
//   "VLT-" + base64url (RFC 4648, no padding) of:
//     version       1 byte (kVeltraneCodeVersion)
//     name          varint byte count, then the UTF-8 bytes
//     shapes        1 byte: arms up, right, down, left on (bits 0-3), dot on, ring on,
//                   rounded ends, square dot (bits 4-7)
//     forms         1 byte: ring form (bits 0-2), arm form (bit 3); set where the three
//                   other arms' numbers are the first's (bit 4), where the dot's colour is
//                   the colour (bit 5), where the ring's is (bit 6)
//     colours       3 bytes each: colour, outline colour, then the dot's and the ring's
//                   where they are not the colour
//     letter case   varint: bit 6 × colour + digit set where a hexadecimal letter is lower
//                   case (colours in the order above, all four counted)
//     numbers       in this order: the arms' length, width and gap (the first arm's alone
//                   where bit 4 is set); the dot's size and width; the ring's size and
//                   width; angle, outline, opacity, anchor x and y;
//                   each a varint of zigzag(4 × value) × 2 when the value is a whole number
//                   of quarters (what the editor makes), else the varint 1 and the value's
//                   8 IEEE-754 bytes, least significant first
//     picture size  varint of zigzag(ImageSize)
//     CRC-32        4 bytes, most significant first, of every byte before it (zlib's crc32)
//
// Base64url keeps each byte's bits within two neighbouring signs, so a changed sign changes
// at most 12 bits in a row, which CRC-32 always detects; the strict base64url reading gives
// each byte sequence one text. So a code with any one sign changed is refused, never read
// as another profile.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/error.h"
#include "model/profile.h"

namespace veltrane::codes {

inline constexpr std::string_view kVeltranePrefix = "VLT-";
inline constexpr std::uint8_t kVeltraneCodeVersion = 1;

// The code of a valid drawn profile. Fails, with a Russian text, for a picture profile: its
// picture is a file of up to 8 MiB, which no code can carry.
Result<std::string> encodeVeltrane(const Profile& profile);

// The profile a code carries, exactly as it was encoded. Fails, with a Russian text, on a
// sign outside the code's alphabet, a cut or damaged code (checksum), a version this program
// does not know, and a record that is not a valid profile.
Result<Profile> decodeVeltrane(std::string_view code);

}  // namespace veltrane::codes
