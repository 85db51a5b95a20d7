#pragma once
// The notification-area icon and its right-click menu.
#include <windows.h>
#include <shellapi.h>

namespace veltrane {

// The full Vista-and-later record: message, icon and tooltip, classic (version 0) callbacks.
NOTIFYICONDATAW makeTrayIcon(HWND window, HICON icon);
bool addTrayIcon(NOTIFYICONDATAW& trayIcon);
void deleteTrayIcon(NOTIFYICONDATAW& trayIcon);

// Shows the menu at the cursor and carries out the chosen command.
void trayMenu();

}  // namespace veltrane
