#include "shell/tray_icon.h"

#include <vector>

#include "shell/shell.h"
#include "shell/win32/handles.h"
#include "shell/win32/text.h"

namespace veltrane {

void trayMenu() {
    Shell& s = shell();
    win32::Menu menu(CreatePopupMenu());
    if (!menu) return;
    for (const TrayEntry& entry : s.desktop.trayItems()) {
        UINT flags = MF_STRING;
        // The check mark shows what the registry holds now: off when the Run value starts another copy.
        if (entry.checkmark) flags |= s.app.player.host.readAutostart().on ? MF_CHECKED : MF_UNCHECKED;
        AppendMenuW(menu.get(), flags, static_cast<UINT_PTR>(entry.id), win32::WideArg(entry.label).get());
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    // Without the foreground the menu would stay open after a click elsewhere.
    SetForegroundWindow(s.window);
    const int chosen = static_cast<int>(
        TrackPopupMenu(menu.get(), TPM_RIGHTBUTTON | TPM_RETURNCMD, cursor.x, cursor.y, 0, s.window, nullptr));
    // Lets the menu close properly on the next click (the documented tray-menu workaround).
    PostMessageW(s.window, WM_NULL, 0, 0);
    s.desktop.trayCommand(chosen);
}

}  // namespace veltrane
