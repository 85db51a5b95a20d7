#pragma once
// The selection a compositing manager owns for a screen (EWMH, "Compositing managers"):
// without an owner, an ARGB window is drawn opaque, its transparent pixels black.
#include <string>

namespace veltrane {

std::string compositorSelection(int screen);

}  // namespace veltrane
