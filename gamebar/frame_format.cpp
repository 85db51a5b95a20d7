#include "gamebar/frame_format.h"

#include <algorithm>
#include <array>

namespace veltrane::gamebar {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'P', 'X', 'L', '1'};

std::uint32_t readLittleEndian32(std::span<const std::uint8_t> bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

}  // namespace

std::optional<FrameHeader> acceptFrameHeader(std::span<const std::uint8_t, kFrameHeaderBytes> bytes) {
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return std::nullopt;
    FrameHeader header{readLittleEndian32(bytes.subspan(4, 4)), readLittleEndian32(bytes.subspan(8, 4))};
    if (header.width > kMaxFrameSide || header.height > kMaxFrameSide) return std::nullopt;
    if ((header.width == 0) != (header.height == 0)) return std::nullopt;
    return header;
}

}  // namespace veltrane::gamebar
