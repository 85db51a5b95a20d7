#pragma once
// A crosshair as a game draws it when nothing moves, in pixels of the chosen monitor: the
// common step between a game's settings and a profile.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/profile.h"

namespace veltrane::codes {

struct Sketch {
    std::string game;  // the name's prefix: "CS2", "CS:GO" or "Valorant"
    Rgb color{255, 255, 255};
    double alpha = 1;  // 0 to 1, the whole crosshair
    std::array<bool, 4> arms{};  // 0 up, 1 right, 2 down, 3 left
    std::array<double, 4> lengths{};
    double thickness = 1;
    double gap = 0;  // from the centre to an arm's inner end; below 0 the arms cross the centre
    bool dot = false;
    double dotSide = 1;  // a square dot
    double outline = 0;  // width of the band around every shape; 0 draws none
    Rgb outlineColor{0, 0, 0};
    bool ring = false;
    double ringRadius = 1;  // of the ring line's centre, or half the side of a square
    double ringWidth = 1;
    RingForm ringForm = RingForm::Full;
    std::vector<std::string> lost;  // what the game draws that the sketch leaves out
};

// A profile made from a code, with what it cannot carry (Russian, for the player).
struct Imported {
    Profile profile;
    std::vector<std::string> lost;
};

// The profile that draws the sketch, named "<game> · <length> px, <colour>". Sizes beyond
// the profile's ranges are brought within them and listed in lost; the result is valid.
Imported toProfile(const Sketch& sketch);

// "<what> <from> px, показано <to> px", sizes to a hundredth: the detail of a listed size.
std::string sizeChange(std::string_view what, double from, double to);

// The Russian name of the nearest plain colour ("зелёный").
std::string colorName(const Rgb& rgb);

}  // namespace veltrane::codes
