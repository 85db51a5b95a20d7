#include "shell/tray_icon.h"

#include "shell/messages.h"
#include "shell/shell.h"

namespace veltrane {

void showTrayIcon() {
    Shell& s = shell();
    const bool shown = addTrayIcon(s.trayIcon);
    // The warning line says "no icon" while there is none and clears once it shows.
    s.desktop.trayShown(shown);
    if (shown) {
        s.trayRetry.succeeded();
        KillTimer(s.window, kTrayTimerId);
    } else if (const auto wait = s.trayRetry.failed()) {
        SetTimer(s.window, kTrayTimerId, static_cast<UINT>(wait->count()), nullptr);
    }
}

}  // namespace veltrane
