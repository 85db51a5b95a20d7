#pragma once
// The tray icon on Linux: a StatusNotifierItem on the session bus with the tray menu, shown
// by whatever tray host the desktop runs (it reaches them through the
// org.kde.StatusNotifierWatcher service). A desktop without one is not an error: the item
// stays on the bus and registers as soon as a watcher appears.
#include <memory>
#include <string>

#include "linux/tray_actions.h"
#include "model/error.h"

namespace veltrane {

// The item on the bus. Its D-Bus thread runs every TrayActions callback; destroying the
// Tray stops that thread and gives the bus name back, so it must not be destroyed from
// inside one of the callbacks (post the exit to the main loop, as every action is).
class Tray {
public:
    virtual ~Tray() = default;
    // Whether a tray host shows the item now: a watcher took its registration and says a
    // host is registered with it. Asks the watcher, waiting at most two seconds.
    virtual bool hostPresent() const = 0;
    // The well-known name the item owns on the bus (org.kde.StatusNotifierItem-<pid>-<n>).
    virtual const std::string& busName() const = 0;
};

// Connects to the session bus ($DBUS_SESSION_BUS_ADDRESS), puts the item and its menu on it
// and registers with the watcher when one exists. Fails only when the bus or the item cannot
// be had; the error's text is Russian with the bus library's reason.
[[nodiscard]] Result<std::unique_ptr<Tray>> startTray(TrayActions actions);

}  // namespace veltrane
