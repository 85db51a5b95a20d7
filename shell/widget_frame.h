#pragma once
// The frame file reticle.bin, the one channel to the Game Bar widget: "PXL1", width and
// height as little-endian 32-bit numbers, then the pixels as premultiplied BGRA rows.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "images/image.h"
#include "model/error.h"

namespace veltrane {

inline constexpr std::size_t kFrameHeaderSize = 12;

// c × a / 255 rounded to nearest, in the integer form the widget and the layered window share.
inline std::uint8_t premultiply(std::uint32_t channel, std::uint32_t alpha) {
    return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

// Writes the straight-alpha RGBA frame into out (width × height × 4 bytes) as premultiplied
// blue, green, red, alpha: the memory layout of a 32-bit top-down DIB.
void premultiplyToBgra(const Image& frame, std::uint8_t* out);

// The whole file content; no frame gives the 12-byte empty frame.
std::string buildWidgetFrame(const Image* frame);

// Replaces path with the frame through a "reticle-*.tmp" file in the same folder. A missing
// folder gives the file system's not-found error and leaves nothing behind.
Status writeWidgetFrame(const std::filesystem::path& path, const Image* frame);

}  // namespace veltrane
