#include "shell/actions.h"
#include "shell/autostart.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/tray_icon.h"
#include "shell/win32/handles.h"
#include "shell/win32/text.h"

namespace veltrane {
namespace {

enum MenuCommand : UINT { kOpen = 1, kToggle = 2, kBeacon = 3, kExit = 4, kAutostart = 5 };

void appendItem(HMENU menu, UINT id, const char* text, UINT flags = 0) {
    AppendMenuW(menu, MF_STRING | flags, id, win32::WideArg(text).get());
}

// The check mark shows what the registry holds now: off when the Run value starts another copy.
void switchAutostart(bool wasOn) {
    if (const Status failed = writeAutostart(!wasOn)) win32::failure(texts::kAutostartFailed + failed->text);
}

}  // namespace

void trayMenu() {
    win32::Menu menu(CreatePopupMenu());
    if (!menu) return;
    appendItem(menu.get(), kOpen, texts::kMenuOpen);
    appendItem(menu.get(), kToggle, texts::kMenuToggle);
    appendItem(menu.get(), kBeacon, texts::kMenuBeacon);
    const bool autostart = readAutostart().on;
    appendItem(menu.get(), kAutostart, texts::kMenuAutostart, autostart ? MF_CHECKED : MF_UNCHECKED);
    appendItem(menu.get(), kExit, texts::kMenuExit);

    HWND window = shell().window;
    POINT cursor{};
    GetCursorPos(&cursor);
    // Without the foreground the menu would stay open after a click elsewhere.
    SetForegroundWindow(window);
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu.get(), TPM_RIGHTBUTTON | TPM_RETURNCMD, cursor.x, cursor.y, 0, window, nullptr));
    // Lets the menu close properly on the next click (the documented tray-menu workaround).
    PostMessageW(window, WM_NULL, 0, 0);

    switch (chosen) {
        case kOpen: openEditor(); break;
        case kToggle: hotToggle(); break;
        case kBeacon: beacon(); break;
        case kAutostart: switchAutostart(autostart); break;
        case kExit: DestroyWindow(window); break;
        default: break;
    }
}

}  // namespace veltrane
