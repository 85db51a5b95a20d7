#pragma once
// Draws an element tree into a premultiplied BGRA canvas the size of the window, laid out
// the way XAML lays out this app's few elements: frame and grid fill the window, children
// are placed by their alignment inside their margin.
#include <cstdint>
#include <vector>

#include "gamebar/platform.h"

namespace veltrane::gamebar::win32 {

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // premultiplied B G R A, rows top to bottom

    Canvas(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h * 4, 0) {}
};

// scale: physical pixels per view pixel.
void compose(Canvas& canvas, const UIElement* content, double scale);

// Source-over of one premultiplied colour (b, g, r, a) onto the canvas pixel at offset.
void blend(Canvas& canvas, std::size_t offset, const std::uint8_t* bgra);

// Whether some element of the tree would take a click, as XAML's hit testing decides: an
// element that is not hit-test visible hides its whole subtree; a frame or grid without a
// background takes none itself; a visible image with a picture and visible text do.
bool takesPointer(const UIElement* content);

// The theme's backdrop of a window that is not a transparent Game Bar widget.
void fillOpaque(Canvas& canvas, Color color);

}  // namespace veltrane::gamebar::win32
