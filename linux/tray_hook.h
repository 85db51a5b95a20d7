#pragma once
// Where the tray icon plugs in: a StatusNotifierItem on the session bus whose menu posts the
// same actions as the Windows tray menu ("open", "toggle", "beacon", "exit").
#include <string>

namespace veltrane {

// Shows the tray icon; returns why it cannot show (for the warning line), empty when it shows.
std::string startTrayIcon();
void stopTrayIcon();

}  // namespace veltrane
