#include "linux/x_displays.h"

#include <algorithm>
#include <string>

#include "linux/x11.h"

namespace veltrane {

std::vector<Display> xMonitors(_XDisplay* display) {
    std::vector<Display> monitors;
    int count = 0;
    XRRMonitorInfo* list = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int i = 0; list && i < count; ++i) {
        const XRRMonitorInfo& monitor = list[i];
        std::string name;
        if (char* atomName = monitor.name ? XGetAtomName(display, monitor.name) : nullptr) {
            name = atomName;
            XFree(atomName);
        }
        monitors.push_back(Display{std::move(name), monitor.width, monitor.height, monitor.primary != 0, monitor.x,
                                   monitor.y});
    }
    if (list) XRRFreeMonitors(list);
    if (monitors.empty()) {
        // A server without RandR 1.5: the screen as one monitor.
        const int screen = DefaultScreen(display);
        monitors.push_back(Display{"screen", DisplayWidth(display, screen), DisplayHeight(display, screen), true, 0, 0});
    }
    std::stable_partition(monitors.begin(), monitors.end(), [](const Display& d) { return d.Primary; });
    return monitors;
}

}  // namespace veltrane
