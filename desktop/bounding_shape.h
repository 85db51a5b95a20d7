#pragma once
// The crosshair without a compositor. An ARGB window is then drawn opaque, its transparent
// pixels black: the window is cut to the pixels the crosshair covers (a bounding shape made of
// rectangles) and those show their own colour at full strength, so what is lost is at most the
// soft edge pixels that fall outside, never a black square around the crosshair.
#include <cstdint>
#include <vector>

#include "images/image.h"

namespace veltrane {

struct ShapeRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ShapeRect&) const = default;
};

// Whether a pixel of the given alpha is inside the shape of a frame whose most opaque pixel
// has maxAlpha: at least half of that (so a crosshair drawn at 40 % opacity keeps its body),
// and never a fully transparent one.
bool insideShape(std::uint8_t alpha, std::uint8_t maxAlpha);

// The pixels inside the shape as rectangles, top to bottom and left to right within a band
// (the YXBanded order of the X SHAPE extension): the runs of each row, rows with the same runs
// merged into one band. Empty for a frame with no visible pixel.
std::vector<ShapeRect> boundingShape(const Image& frame);

// The frame as the pixels an uncomposited 32-bit window shows: blue, green, red of each pixel
// inside the shape at full strength and alpha 255; everything else 0.
void opaqueToBgra(const Image& frame, std::uint8_t* out);

}  // namespace veltrane
