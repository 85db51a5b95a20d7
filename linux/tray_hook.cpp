#include "linux/tray_hook.h"

#include "linux/texts.h"

namespace veltrane {

// No tray icon in this build: the warning line tells how to reach the editor without one.
std::string startTrayIcon() { return texts::kTrayMissingLinux; }

void stopTrayIcon() {}

}  // namespace veltrane
