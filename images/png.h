#pragma once
// PNG codec over libspng: header-only read, full decoding of every colour type and depth
// to 8-bit straight RGBA, and encoding of an RGBA image.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "images/image.h"
#include "images/limits.h"
#include "model/error.h"

namespace veltrane {

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colorType = 0;
};

// The most a decode may allocate for pixels: larger pictures fail before any pixel buffer
// exists. The defaults are the import limits.
struct PngLimits {
    std::uint32_t maxWidth = kMaxImportSide;
    std::uint32_t maxHeight = kMaxImportSide;
    std::uint64_t maxPixels = kMaxImportPixels;
};

// Reads only the signature and IHDR.
Result<PngHeader> readPngHeader(std::string_view bytes);
// Decodes the whole picture to 8-bit straight RGBA (transparency chunks applied, 16-bit
// samples reduced to 8). Error texts are libspng's own.
Result<Image> decodePng(std::string_view bytes, const PngLimits& limits = {});

// A decoded picture in a buffer that is never cleared first (the decoder writes every
// byte), for a large picture that only the scaler reads.
struct RawImage {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint8_t[]> pixels;  // width * height * 4 bytes, R G B A
};
Result<RawImage> decodePngRaw(std::string_view bytes, const PngLimits& limits = {});

// The same from an open file, read from its current position through libspng's own
// buffered reader (a large file is never read whole into memory).
Result<PngHeader> readPngHeader(std::FILE* file);
Result<Image> decodePng(std::FILE* file, const PngLimits& limits = {});

// The deflate sizes for an image. zlib's default state (a 32 KiB window and memory level 8)
// takes about 260 KiB that is set up and cleared for every picture, while a preview frame is
// a few KiB. Like libpng, the window is sized to the data and the hash to the window: the
// stream differs, the pixels and the compression of such small data do not.
struct DeflateSize {
    int windowBits = 15;
    int memLevel = 8;
};
DeflateSize deflateSizeFor(const Image& image);

// Encodes as 8-bit RGBA PNG, otherwise at the encoder's default settings: small files, for
// pictures that are stored or built into the program.
Result<std::string> encodePng(const Image& image);

// The same pixels made about ten times faster into a larger file, for a preview that crosses
// loopback once: no row filters and zlib's fastest level. Choosing a filter for each row and
// searching for long matches cost more than the bytes they save there.
Result<std::string> encodeQuickPng(const Image& image);

}  // namespace veltrane
