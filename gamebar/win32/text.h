#pragma once
// Text as a coverage mask drawn by GDI: one byte of ink per pixel, ready to be blended in
// any colour (GDI itself cannot write alpha).
#include <cstdint>
#include <string>
#include <vector>

namespace veltrane::gamebar::win32 {

struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // width × height, 0 blank to 255 full ink
};

// Lays the text out at the platform's default text size (14 view pixels) for the given
// scale, breaking lines at words to stay within maxWidth physical pixels when wrap is set.
TextMask renderText(const std::wstring& text, int maxWidth, bool wrap, double scale);

}  // namespace veltrane::gamebar::win32
