#pragma once
// The frame file "reticle.bin" as the widget reads it: a 12-byte header ("PXL1", width,
// height, little-endian 32-bit) and width × height premultiplied BGRA pixels.
#include <cstdint>
#include <optional>
#include <span>

namespace veltrane::gamebar {

inline constexpr std::size_t kFrameHeaderBytes = 12;
// No frame is larger; it also bounds what one load ever reads (1 MiB of pixels).
inline constexpr std::uint32_t kMaxFrameSide = 512;

struct FrameHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool empty() const { return width == 0; }
    std::uint32_t pixelBytes() const { return width * height * 4; }
};

// The header if the reader accepts it: magic "PXL1", neither side above kMaxFrameSide,
// and either both sides 0 (the empty frame) or neither.
std::optional<FrameHeader> acceptFrameHeader(std::span<const std::uint8_t, kFrameHeaderBytes> bytes);

}  // namespace veltrane::gamebar
