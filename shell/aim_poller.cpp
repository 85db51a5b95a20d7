#include "shell/aim_poller.h"

#include "desktop/player_logic.h"
#include "shell/messages.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace veltrane {
namespace {

// Windows 10 1803 and later have high-resolution timers; elsewhere a plain one will do.
win32::UniqueHandle makeTimer() {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    return win32::UniqueHandle(timer);
}

}  // namespace

void AimPoller::start(HWND window, int virtualKey) {
    stop();
    stopEvent_ = win32::UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stopEvent_) return;
    thread_ = std::thread([this, window, virtualKey] { run(window, virtualKey); });
}

void AimPoller::stop() {
    if (!thread_.joinable()) return;
    SetEvent(stopEvent_.get());
    thread_.join();
    stopEvent_.reset();
}

void AimPoller::run(HWND window, int virtualKey) {
    win32::UniqueHandle timer = makeTimer();
    if (!timer) return;
    const HANDLE waits[] = {stopEvent_.get(), timer.get()};
    AimTracker tracker;
    // One periodic timer: each poll costs one wait and one key-state read, nothing more.
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(kPeriodMs) * 10000;  // relative, in 100 ns units
    if (!SetWaitableTimer(timer.get(), &due, kPeriodMs, nullptr, nullptr, FALSE)) return;
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        const bool down = (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
        if (const auto change = tracker.sample(down)) PostMessageW(window, kAimMessage, *change ? 1 : 0, 0);
    }
    CancelWaitableTimer(timer.get());
    // The button counts as released once polling ends.
    if (tracker.held()) PostMessageW(window, kAimMessage, 0, 0);
}

}  // namespace veltrane
