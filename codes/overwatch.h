#pragma once
// Overwatch 2 has no share code: guides publish its reticle as the values of its settings
// (Controls › Reticle › Advanced). These values made into a profile.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "codes/sketch.h"
#include "model/error.h"

namespace veltrane::codes {

enum class OverwatchType { Default, Circle, Crosshairs, CircleAndCrosshairs, Dot };

// The reticle's settings with the game's ranges: sizes in pixels (of a 1080-line screen
// when scaleWithResolution is set, the monitor's own otherwise), opacities in percent.
struct OverwatchReticle {
    OverwatchType type = OverwatchType::Crosshairs;
    Rgb color{0, 255, 0};
    double thickness = 1;        // 1-15
    double length = 25;          // 0-100
    double centerGap = 30;       // 0-100
    double opacity = 80;         // 0-100
    double outlineOpacity = 50;  // 0-100
    double dotSize = 6;          // 0-32
    double dotOpacity = 0;       // 0-100
    bool scaleWithResolution = true;
};

// The type a form's word names: "default", "circle", "crosshairs", "circle-crosshairs", "dot".
std::optional<OverwatchType> overwatchTypeNamed(std::string_view word);

// The profile that draws the reticle on a monitor monitorHeight pixels tall, named
// "Overwatch 2 · …", with what it cannot match. Fails, with a Russian text naming the
// setting, for a value outside the game's range, and for a reticle that shows nothing.
Result<Imported> overwatchProfile(const OverwatchReticle& reticle, int monitorHeight);

}  // namespace veltrane::codes
