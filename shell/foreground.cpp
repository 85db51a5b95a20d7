#include "shell/foreground.h"

#include <windows.h>

#include "shell/messages.h"
#include "shell/shell.h"

namespace veltrane {
namespace {

constexpr UINT kRaiseFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;  // 0x13

void raiseAbove(HWND foreground) {
    Shell& s = shell();
    if (foreground == s.lastForeground) return;
    s.lastForeground = foreground;
    if (IsWindowVisible(s.window)) SetWindowPos(s.window, HWND_TOPMOST, 0, 0, 0, 0, kRaiseFlags);
}

// Runs inside the message loop's wait; it must not throw across the system's frames, and
// nothing in it does.
void CALLBACK foregroundChanged(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD, DWORD) noexcept {
    raiseAbove(window);
}

}  // namespace

void followForeground() {
    Shell& s = shell();
    s.foregroundHook = win32::WinEventHook(SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND,
                                                           nullptr, foregroundChanged, 0, 0,
                                                           WINEVENT_OUTOFCONTEXT));
    if (!s.foregroundHook) SetTimer(s.window, kTimerId, kTimerPeriodMs, nullptr);
}

void foregroundTick() { raiseAbove(GetForegroundWindow()); }

void stopFollowingForeground() {
    Shell& s = shell();
    s.foregroundHook.reset();
    KillTimer(s.window, kTimerId);
}

}  // namespace veltrane
