#pragma once
// The frame file reticle.bin, the one channel to the Game Bar widget: "PXL1", width and
// height as little-endian 32-bit numbers, then the pixels as premultiplied BGRA rows.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "desktop/premultiply.h"
#include "images/image.h"
#include "model/error.h"

namespace veltrane {

inline constexpr std::size_t kFrameHeaderSize = 12;

// The whole file content; no frame gives the 12-byte empty frame.
std::string buildWidgetFrame(const Image* frame);

// Replaces path with the frame through a "reticle-*.tmp" file in the same folder. A missing
// folder gives the file system's not-found error and leaves nothing behind.
Status writeWidgetFrame(const std::filesystem::path& path, const Image* frame);

}  // namespace veltrane
