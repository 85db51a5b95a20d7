#pragma once
// The messages an elevated copy must receive from programs that are not elevated. User
// Interface Privilege Isolation drops a message posted or sent to a window of a higher
// integrity level unless that window lets it through (ChangeWindowMessageFilterEx,
// MSGFLT_ALLOW). Without this an elevated copy loses its tray icon for good when Explorer
// (not elevated) restarts, a second start cannot open its editor, and the installer's
// WM_CLOSE is dropped. Only these pass: the system's own messages stay filtered.
#include <windows.h>

namespace veltrane {

// Lets through: "TaskbarCreated" (when registered), the tray icon's callback (from Explorer),
// the open-editor and action messages of a second start, and WM_CLOSE (the installer and
// uninstaller ask the program to end with it). Called by an elevated copy only: for a copy
// that is not, it would only let in programs of a lower level still (sandboxes).
void letThroughFromBelow(HWND window, UINT taskbarCreated);

}  // namespace veltrane
