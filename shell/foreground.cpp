#include "shell/foreground.h"

#include <windows.h>
#include <dwmapi.h>

#include <chrono>
#include <vector>

#include "desktop/stacking.h"
#include "shell/messages.h"
#include "shell/shell.h"

namespace veltrane {
namespace {

constexpr UINT kRaiseFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;  // 0x13
// A z-order being rebuilt while it is walked could lead the walk in a circle; no desktop has
// this many top-level windows above a topmost one.
constexpr int kMostWindowsAbove = 4096;

ScreenRect screenRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// DWMWA_CLOAKED: a window of another virtual desktop, or a suspended app's. dwmapi.dll is
// loaded at the first look, not at start (the first event that asks for one), and kept.
bool cloaked(HWND window) {
    using Attribute = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
    static const win32::Library dwmapi(LoadLibraryW(L"dwmapi.dll"));
    static const auto attribute = dwmapi ? reinterpret_cast<Attribute>(reinterpret_cast<void*>(
                                               GetProcAddress(dwmapi.get(), "DwmGetWindowAttribute")))
                                         : nullptr;
    DWORD value = 0;
    return attribute && SUCCEEDED(attribute(window, DWMWA_CLOAKED, &value, sizeof value)) && value != 0;
}

// What lies above the overlay, top-level windows only, nearest first.
std::vector<WindowAbove> windowsAbove(HWND overlay) {
    std::vector<WindowAbove> above;
    const DWORD self = GetCurrentProcessId();
    HWND window = GetWindow(overlay, GW_HWNDPREV);
    for (int i = 0; window && i < kMostWindowsAbove; ++i, window = GetWindow(window, GW_HWNDPREV)) {
        WindowAbove seen;
        seen.visible = IsWindowVisible(window) != 0;
        if (seen.visible) {
            seen.cloaked = cloaked(window);
            RECT bounds{};
            if (GetWindowRect(window, &bounds)) seen.bounds = screenRect(bounds);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            seen.ownProcess = process == self;
        }
        above.push_back(seen);
    }
    return above;
}

bool overlayCovered(HWND overlay) {
    RECT bounds{};
    if (!GetWindowRect(overlay, &bounds)) return false;
    return covered(windowsAbove(overlay), screenRect(bounds));
}

void look(ZOrderWatch::Cause cause) {
    Shell& s = shell();
    const bool visible = s.window && IsWindowVisible(s.window);
    // The timer's look always reaches the watch, so that it knows its timer is gone.
    if (!visible && cause != ZOrderWatch::Cause::Timer) return;
    const ZOrderWatch::Step step =
        s.stacking.look(cause, visible && overlayCovered(s.window), std::chrono::steady_clock::now());
    if (step.raise) SetWindowPos(s.window, HWND_TOPMOST, 0, 0, 0, 0, kRaiseFlags);
    if (step.again) SetTimer(s.window, kStackTimerId, static_cast<UINT>(step.again->count()), nullptr);
}

// Runs inside the message loop's wait; it must not throw across the system's frames.
void CALLBACK stackingChanged(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG, DWORD, DWORD) noexcept {
    // A shown window counts when it is a window (not a caret or a cursor) of its own at the top
    // of its tree; a child shown inside its parent changes nothing above the overlay.
    if (event == EVENT_OBJECT_SHOW && (object != OBJID_WINDOW || !window || GetAncestor(window, GA_ROOT) != window))
        return;
    if (event == EVENT_OBJECT_HIDE) return;
    try {
        look(event == EVENT_SYSTEM_FOREGROUND ? ZOrderWatch::Cause::Foreground : ZOrderWatch::Cause::Change);
    } catch (...) {
        // Out of memory for the list: this event goes unanswered, the next one looks again.
    }
}

win32::WinEventHook hook(DWORD first, DWORD last) {
    return win32::WinEventHook(
        SetWinEventHook(first, last, nullptr, stackingChanged, 0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
}

}  // namespace

void followForeground() {
    Shell& s = shell();
    s.foregroundHook = hook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND);
    // SHOW, HIDE and REORDER are neighbours (0x8002-0x8004): one hook, HIDE passed over.
    s.stackingHook = hook(EVENT_OBJECT_SHOW, EVENT_OBJECT_REORDER);
    if (!s.foregroundHook) SetTimer(s.window, kTimerId, kTimerPeriodMs, nullptr);
}

void foregroundTick() {
    Shell& s = shell();
    HWND foreground = GetForegroundWindow();
    if (foreground == s.lastForeground) return;
    s.lastForeground = foreground;
    look(ZOrderWatch::Cause::Foreground);
}

void stackingTimer() {
    KillTimer(shell().window, kStackTimerId);
    look(ZOrderWatch::Cause::Timer);
}

void stopFollowingForeground() {
    Shell& s = shell();
    s.foregroundHook.reset();
    s.stackingHook.reset();
    KillTimer(s.window, kTimerId);
    KillTimer(s.window, kStackTimerId);
}

}  // namespace veltrane
