#pragma once
// Counter-Strike 2 crosshair share codes as the game copies them today: "CS" followed by 44
// characters that spell a 32-byte record (see base57.h). The record's fields, in bytes:
//   0      checksum: the sum of bytes 1 to 31, modulo 256
//   1      version, 1
//   2-3    screen height the pixel sizes are for, little-endian
//   4      bits 0-4 style, 5 follow recoil, 6 centre dot, 7 T form
//   5-8    colour red, green, blue, alpha
//   9-12   outline colour red, green, blue, alpha
//   13     bits 0-5 thickness, 6-7 outline mode (0 none, 1 full, 2 half)
//   14-15  gap, signed, little-endian
//   16     length; 17 dynamic spread limit
//   18-21  little-endian bits: 0-6 split distance, 7-13 inner split alpha (hundredths),
//          14-20 outer split alpha (hundredths above 0.3), 21-27 split size ratio
//          (hundredths), 28 scope dot in the crosshair colour
//   22     scope dot scale (hundredths above 0.1); 23-31 unused
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/error.h"

namespace veltrane::codes {

// cl_crosshairstyle as CS2 numbers it.
enum Cs2Style : int {
    kDynamicCross = 0,
    kDynamicCircle = 1,
    kClassicDynamicCross = 2,  // splits while firing
    kStaticCircle = 3,
    kStaticCross = 4,
    kShotFeedbackCross = 5,
    kDotOnly = 6,
    kDynamicQuad = 7,
    kStaticSquare = 8,
    kStaticQuad = 9,
};

// The crosshair settings of the pixel formats (CS2's and the last two "CSGO-" versions).
// Sizes are whole pixels on a screen screenHeight lines tall.
struct PixelCrosshair {
    int screenHeight = 1080;
    int style = kStaticCross;
    bool followRecoil = false;
    bool dot = false;
    bool tStyle = false;
    std::array<std::uint8_t, 4> color{0, 255, 0, 255};       // red, green, blue, alpha
    std::array<std::uint8_t, 4> outlineColor{0, 0, 0, 255};  // red, green, blue, alpha
    int thickness = 1;
    int outlineMode = 0;  // 0 none, 1 full, 2 half
    int gap = 0;
    int length = 5;
    int spreadLimit = 181;
    int splitDistance = 3;
    int innerSplitAlpha = 100;  // hundredths
    int outerSplitAlpha = 5;    // hundredths above 0.3
    int splitSizeRatio = 0;     // hundredths
    bool scopeDotInCrosshairColor = false;
    int scopeDotScale = 90;  // hundredths above 0.1
    bool operator==(const PixelCrosshair&) const = default;
};

// Reads a "CS" code (no surrounding white space). Fails with its text on a wrong shape,
// a character outside the alphabet, a wrong checksum, an unknown version or a value out
// of the game's range.
Result<PixelCrosshair> decodeCs2(std::string_view code);

// The "CS" code of values within the game's ranges.
std::string encodeCs2(const PixelCrosshair& values);

// Refuses values outside the game's ranges, naming the first one.
Status checkCs2Ranges(const PixelCrosshair& values);

}  // namespace veltrane::codes
