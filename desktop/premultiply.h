#pragma once
// Straight-alpha RGBA frames as the premultiplied BGRA pixels that the overlay windows (a
// layered window on Windows, a 32-bit ARGB window on X) and the Game Bar widget take.
#include <cstdint>

#include "images/image.h"

namespace veltrane {

// c × a / 255 rounded to nearest, in the integer form the widget and the overlay share.
inline std::uint8_t premultiply(std::uint32_t channel, std::uint32_t alpha) {
    return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

// Writes the straight-alpha RGBA frame into out (width × height × 4 bytes) as premultiplied
// blue, green, red, alpha: the memory layout of a 32-bit top-down DIB, and of a 32-bit ARGB
// pixel on a little-endian X server.
void premultiplyToBgra(const Image& frame, std::uint8_t* out);

}  // namespace veltrane
