#include "model/displays.h"

namespace veltrane {

Display chosenDisplay(const std::vector<Display>& displays, const std::string& monitor) {
    for (const Display& display : displays)
        if (display.ID == monitor) return display;
    const Display* primary = nullptr;
    for (const Display& display : displays)
        if (display.Primary) primary = &display;
    if (primary != nullptr) return *primary;
    // No primary (wlroots' XWayland marks none, in no set order): the one at the desktop's
    // origin, where Windows always puts its primary and desktops their first screen.
    for (const Display& display : displays)
        if (display.Left == 0 && display.Top == 0) return display;
    return displays.empty() ? Display{} : displays.front();
}

}  // namespace veltrane
