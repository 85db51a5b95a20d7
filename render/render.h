#pragma once
// The anti-aliased vector renderer: 4 × 4 samples per pixel over signed distances.
#include "images/image.h"
#include "model/profile.h"

namespace veltrane {

// Renders a valid drawn profile into a square frame centred on the aim point.
Image render(bool highlight, const Profile& profile);

double boxDistance(double px, double py, double hx, double hy, double rr);
double ringDistance(RingForm form, double u, double v, double r, double size, double width);

}  // namespace veltrane
