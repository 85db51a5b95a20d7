#pragma once
// Valorant crosshair profile codes: "0;" then key;value pairs separated by semicolons,
// grouped in sections opened by a lone "P" (primary), "A" (aim down sights) or "S"
// (sniper scope). Only the primary section describes the crosshair on screen; keys that
// are not listed below are skipped, whatever their value.
//   c colour index 0-8 (8: custom colour u, RRGGBBAA)   h outlines 0/1   t outline
//   thickness 1-6   o outline opacity 0-1   d centre dot 0/1   z dot thickness 1-6
//   a dot opacity 0-1
//   inner lines (prefix 0) and outer lines (prefix 1): b shown 0/1, t thickness 0-10,
//   l length (0-20 inner, 0-10 outer), v vertical length, g vertical length apart 0/1,
//   o offset (0-20 inner, 0-40 outer), a opacity 0-1, m movement error 0/1, f firing
//   error 0/1
// Pixel sizes are for a 1080-line screen.
#include <array>
#include <cstdint>
#include <string_view>

#include "model/error.h"

namespace veltrane::codes {

struct ValorantLines {
    bool on = true;
    double thickness = 2;
    double length = 6;
    double verticalLength = 6;
    bool verticalApart = false;  // verticalLength applies only when set
    double offset = 3;
    double opacity = 0.8;
    bool movementError = false;
    bool firingError = true;
    bool operator==(const ValorantLines&) const = default;
};

// A Valorant primary crosshair, every setting at the game's default unless the code sets it.
struct ValorantCrosshair {
    int colorIndex = 0;
    std::array<std::uint8_t, 3> customColor{255, 255, 255};  // used when colorIndex is 8
    bool outlines = true;
    double outlineThickness = 1;
    double outlineOpacity = 0.5;
    bool dot = false;
    double dotThickness = 2;
    double dotOpacity = 1;
    ValorantLines inner;
    ValorantLines outer{true, 2, 2, 2, false, 10, 0.35, true, true};
    bool operator==(const ValorantCrosshair&) const = default;
};

// The crosshair's colour as red, green, blue: the colour index's, or the custom colour.
std::array<std::uint8_t, 3> valorantColor(const ValorantCrosshair& v);

// Reads a Valorant profile code (no surrounding white space). Fails with its text on a
// wrong shape, a key without a value, or a value that is not a number or out of range.
Result<ValorantCrosshair> decodeValorant(std::string_view code);

}  // namespace veltrane::codes
