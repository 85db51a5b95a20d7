#pragma once
// The notification-area icon and its right-click menu.
#include <windows.h>
#include <shellapi.h>

#include "shell/win32/handles.h"

namespace veltrane {

using Icon = win32::Owned<HICON, DestroyIcon>;

// The program icon (resource 1) at the small-icon size of the system DPI, the size the
// notification area shows, picked from the icon's images rather than the 32-pixel one scaled
// down. Empty when it cannot be loaded.
Icon loadTrayIcon(HINSTANCE module);

// The full Vista-and-later record: message, icon and tooltip, classic (version 0) callbacks.
NOTIFYICONDATAW makeTrayIcon(HWND window, HICON icon);
bool addTrayIcon(NOTIFYICONDATAW& trayIcon);
void deleteTrayIcon(NOTIFYICONDATAW& trayIcon);

// Adds the program's icon (Shell::trayIcon) and tells the desktop program whether it shows;
// after a failure the next try is set (TrayRetry), after a success the tries end. At start, on
// "TaskbarCreated" and at each try.
void showTrayIcon();

// Shows the menu at the cursor and carries out the chosen command.
void trayMenu();

}  // namespace veltrane
