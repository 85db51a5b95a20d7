#include "shell/wnd_proc.h"

#include "desktop/fault_report.h"
#include "desktop/player_logic.h"
#include "shell/action_message.h"
#include "shell/displays.h"
#include "shell/editor_listener.h"
#include "shell/fault.h"
#include "shell/foreground.h"
#include "shell/messages.h"
#include "shell/refresh.h"
#include "shell/shell.h"
#include "shell/tray_icon.h"

namespace veltrane {
namespace {

void trayCallback(LPARAM mouseMessage) {
    if (mouseMessage == WM_LBUTTONUP) shell().desktop.openEditor();
    else if (mouseMessage == WM_RBUTTONUP) trayMenu();
}

void destroyed() {
    Shell& s = shell();
    KillTimer(s.window, kTrayTimerId);
    deleteTrayIcon(s.trayIcon);
    stopFollowingForeground();
    s.desktop.stop();
    PostQuitMessage(0);
}

LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Shell& s = shell();
    // Explorer broadcasts this when the taskbar (re)starts; the icon has to be added again.
    if (s.taskbarCreated != 0 && message == s.taskbarCreated) {
        showTrayIcon();
        return 0;
    }
    switch (message) {
        case WM_DESTROY: destroyed(); return 0;
        case WM_CLOSE: DestroyWindow(window); return 0;
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_DISPLAYCHANGE:
            if (s.window) s.desktop.displaysRead(monitors());
            return 0;
        case WM_SETTINGCHANGE:
            // Swapping the mouse buttons changes which physical button is the aiming one.
            if (wParam == SPI_SETMOUSEBUTTONSWAP && s.window) s.host.buttonsSwapped();
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_NCHITTEST: return HTTRANSPARENT;
        case WM_TIMER:
            if (wParam == kRulesTimerId) {
                s.host.lookTick();
            } else if (wParam == kRefreshTimerId) {
                KillTimer(window, kRefreshTimerId);
                refresh();  // a live frame or the highlight is over, or the frame file is tried again
            } else if (wParam == kStackTimerId) {
                stackingTimer();
            } else if (wParam == kTrayTimerId) {
                KillTimer(window, kTrayTimerId);
                showTrayIcon();
            } else {
                foregroundTick();
            }
            return 0;
        case WM_DPICHANGED:
            // The suggested rectangle is ignored: the next frame places the window itself.
            if (s.window) PostMessageW(s.window, kRefreshMessage, 0, 0);
            return 0;
        case WM_HOTKEY:
            if (const std::optional<Action> action = hotkeyAction(wParam)) s.desktop.run(*action);
            return 0;
        case kRefreshMessage: refresh(); return 0;
        case kActionMessage:
            if (const std::optional<Action> action = slotAction(wParam)) s.desktop.run(*action);
            return 0;
        case kTrayMessage: trayCallback(lParam); return 0;
        case kOpenEditorMessage: s.desktop.openEditor(); return 0;
        case kAimMessage: s.host.aimReport(wParam, lParam); return 0;
        case kSettingsMessage: s.desktop.applySettings(); return 0;
        case kHotkeysMessage: s.desktop.serveHotkeyMove(); return 0;
        case kListenerMessage: listenerReady(); return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// After an exception in the handling of a message: the window thread goes on, with the
// problem in the editor's warning line. The end of the window still ends the message loop,
// and a fault that cannot even be reported closes the program through its clean-ups.
LRESULT recover(HWND window, UINT message) noexcept {
    if (message == WM_DESTROY || message == WM_NCDESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    if (!reportFault(shell().app)) DestroyWindow(window);
    return 0;
}

}  // namespace

// No exception leaves here: one that crossed the system's frames back into the message loop
// would end the process without its clean-ups.
LRESULT CALLBACK wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return handle(window, message, wParam, lParam);
    } catch (...) {
        return recover(window, message);
    }
}

void send(const std::string& action) { static_cast<void>(shell().host.post(action)); }

}  // namespace veltrane
