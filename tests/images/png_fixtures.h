#pragma once
// PNG files made in code for the picture tests: any colour type and depth through the
// encoder, and header-only files whose pixels could never be decoded.
#include <cstdint>
#include <string>
#include <vector>

#include "images/image.h"

namespace veltrane::testing {

struct PngSpec {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint8_t bitDepth = 8;
    std::uint8_t colorType = 6;          // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    std::vector<std::uint8_t> rows;      // packed samples in the file's own format, big-endian
    std::vector<std::uint8_t> palette;   // RGB triples (colour type 3)
    std::vector<std::uint8_t> alphas;    // tRNS of a palette: one alpha per entry
};

// A complete PNG in the described format.
std::string makePng(const PngSpec& spec);

// Signature, IHDR and IEND without IDAT: its header reads, its pixels never decode.
std::string headerOnlyPng(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth = 8,
                          std::uint8_t colorType = 6);

// A w × h picture of one colour.
Image filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// An opaque picture whose every pixel differs from its neighbours.
Image pattern(int width, int height);

}  // namespace veltrane::testing
