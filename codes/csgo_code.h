#pragma once
// The older crosshair share codes, "CSGO-xxxxx-xxxxx-xxxxx-xxxxx-xxxxx": 25 characters that
// spell an 18-byte record (see base57.h) whose byte 0 is the checksum and byte 1 the version.
//
// Version 1, CS:GO's record; sizes in tenths as the console shows them:
//   2 gap (signed)   3 outline thickness in half pixels   4-7 red, green, blue, alpha
//   8 bits 0-2 split distance, 7 follow recoil            9 fixed gap (signed)
//   10 bits 0-2 colour index, 3 outline on, 4-7 inner split alpha (tenths)
//   11 bits 0-3 outer split alpha, 4-7 split size ratio (tenths)   12 thickness
//   13 bits 1-3 style, 4 centre dot, 5 weapon gap, 6 use alpha, 7 T form
//   14 and bits 0-4 of 15: length
// Versions 3 and 4, CS2's first pixel records (whole pixels at a screen height):
//   2 bits 0-3 style, 4 follow recoil, 5 outline on (version 3), 6 centre dot, 7 T form
//   3-6 red, green, blue, alpha   7 gap   8 length   9 dynamic spread limit
//   10-13 little-endian bits: 0-6 split distance, 7-11 inner split alpha (twentieths),
//         12-15 outer split alpha (twentieths above 0.3), 16-22 split size ratio
//         (hundredths), 23-27 thickness, 28-29 outline mode (version 4)
//   14-15 screen height, little-endian
#include <array>
#include <cstdint>
#include <string_view>

#include "codes/cs2_code.h"
#include "model/error.h"

namespace veltrane::codes {

// CS:GO's crosshair settings; sizes in tenths of the console value (gap -1.3 is -13).
struct CsgoCrosshair {
    int gap = 0;
    int outlineHalves = 0;  // outline thickness in half pixels
    std::array<std::uint8_t, 4> color{};  // red, green, blue, alpha
    int splitDistance = 0;
    bool followRecoil = false;
    int fixedGap = 0;
    int colorIndex = 0;
    bool outline = false;
    int innerSplitAlpha = 0;  // tenths
    int outerSplitAlpha = 0;  // tenths
    int splitSizeRatio = 0;   // tenths
    int thickness = 0;
    int style = 0;
    bool dot = false;
    bool weaponGap = false;
    bool useAlpha = false;
    bool tStyle = false;
    int length = 0;
    bool operator==(const CsgoCrosshair&) const = default;
};

// CS:GO's cl_crosshairstyle.
enum CsgoStyle : int {
    kCsgoDefault = 0,
    kCsgoDefaultStatic = 1,
    kCsgoClassic = 2,
    kCsgoClassicDynamic = 3,
    kCsgoClassicStatic = 4,
    kCsgoLegacy = 5,
};

struct LegacyCode {
    int version = 0;        // 1, 3 or 4
    CsgoCrosshair csgo;     // version 1
    PixelCrosshair pixels;  // versions 3 and 4
};

// Reads a "CSGO-" code (no surrounding white space). Fails with its text on a wrong shape,
// a character outside the alphabet, a wrong checksum, an unknown version or a value out
// of range.
Result<LegacyCode> decodeLegacy(std::string_view code);

}  // namespace veltrane::codes
