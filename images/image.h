#pragma once
// An 8-bit RGBA picture with straight (not premultiplied) alpha, origin at 0, 0, rows of
// exactly 4 × width bytes, top row first. Frames, decoded pictures and thumbnails use it.
#include <cstdint>
#include <vector>

namespace veltrane {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, R G B A

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}
    std::uint8_t* at(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    bool operator==(const Image&) const = default;
};

}  // namespace veltrane
