#pragma once
// The anti-aliased vector renderer: 4 × 4 samples per pixel over signed distances.
#include <string_view>

#include "images/image.h"
#include "model/profile.h"

namespace veltrane {

// Renders a valid drawn profile into a square frame centred on the aim point.
Image render(bool highlight, const Profile& profile);

double boxDistance(double px, double py, double hx, double hy, double rr);
double ringDistance(RingForm form, double u, double v, double r, double size, double width);

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};
// "#RRGGBB" (either case) to bytes with alpha 255; an unreadable component is 0.
Rgba rgb(std::string_view text);

}  // namespace veltrane
