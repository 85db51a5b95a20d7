#pragma once
// Where the tray icon plugs in: a StatusNotifierItem on the session bus whose menu is the
// desktop program's (desktop/tray_menu.h); a click posts the item's id to the main loop.
namespace veltrane {

// Shows the tray icon; false when it cannot show (why goes to the standard error stream).
bool startTrayIcon();
void stopTrayIcon();

}  // namespace veltrane
