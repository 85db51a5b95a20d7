#pragma once
// What the tray shows and asks of the program. Every callback may run on the tray's own D-Bus
// thread, never on the caller's: the program posts the work to its main loop and returns at
// once (a callback that blocks holds up every later click and property read of the tray).
#include <functional>
#include <vector>

#include "desktop/tray_menu.h"

namespace veltrane {

struct TrayActions {
    std::vector<TrayEntry> menu;           // the items in order, as the program builds them
    std::function<void()> open;            // the item itself was activated (a left click)
    std::function<void(int id)> clicked;   // a menu item, by its id
    // Whether the autostart entry starts this program now; asked each time the menu is
    // built, so the check mark shows what is stored, not what was last clicked.
    std::function<bool()> autostartOn;
    // A watcher that came after the start took the item (true), or the watcher went (false).
    std::function<void(bool shown)> shown;
};

}  // namespace veltrane
