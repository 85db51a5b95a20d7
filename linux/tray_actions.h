#pragma once
// What the tray asks of the program. Every callback may run on the tray's own D-Bus thread,
// never on the caller's: the program posts the work to its main loop and returns at once
// (a callback that blocks holds up every later click and property read of the tray).
#include <functional>

namespace veltrane {

struct TrayActions {
    std::function<void()> open;    // open the editor (left click, first menu item)
    std::function<void()> toggle;  // show or hide the crosshair
    std::function<void()> beacon;  // highlight the screen centre for 5 seconds
    std::function<void(bool on)> autostart;  // start with the desktop: on or off
    std::function<void()> exit;
    // Whether the autostart entry starts this program now; asked each time the menu is
    // built, so the check mark shows what is stored, not what was last clicked.
    std::function<bool()> autostartOn;
    // A watcher that came after the start took the item (true), or the watcher went (false).
    std::function<void(bool shown)> shown;
};

}  // namespace veltrane
