#pragma once
// Fitting and the three picture operations of the frame raster and the import, on 8-bit straight RGBA:
// a Catmull-Rom scaler, a bilinear affine transformer and source-over drawing.
#include <cstdint>

#include "images/image.h"

namespace veltrane {

struct Rect {
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// Scales w × h so that the longer side becomes n; halves away from zero; at least 1.
// Shared by the frame raster and the import.
Rect fitDimensions(int w, int h, int n);

// Scales the whole picture onto a new width × height image with the Catmull-Rom kernel
// (support 2). Colour is weighted by alpha, so invisible pixels lend no colour; edges
// repeat the border pixels; values are treated as linear (no sRGB round trip).
Image resizeCatmullRom(const Image& source, int width, int height);
// The same from packed RGBA rows of sourceWidth × 4 bytes.
Image resizeCatmullRom(const std::uint8_t* source, int sourceWidth, int sourceHeight, int width, int height);

// Maps source coordinates (sx, sy) to destination coordinates:
// dx = xx·sx + xy·sy + x0, dy = yx·sx + yy·sy + y0 (pixel-edge coordinates).
struct Affine {
    double xx = 1, xy = 0, x0 = 0;
    double yx = 0, yy = 1, y0 = 0;
};

// Replace mode: every destination pixel whose centre maps back inside the source
// rectangle is set to the bilinear sample there (taps at the border repeat the edge);
// the others are left untouched. Interpolates alpha-weighted colour.
void transformBilinear(Image& destination, const Image& source, const Affine& map);

// Draws source over destination with its top-left corner at (left, top), straight alpha.
void drawOver(Image& destination, const Image& source, int left, int top);

}  // namespace veltrane
