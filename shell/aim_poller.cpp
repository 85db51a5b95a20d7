#include "shell/aim_poller.h"

#include "shell/messages.h"
#include "shell/windows_player.h"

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

AimPoller::Read AimPoller::keyState(int virtualKey) {
    return [virtualKey](std::chrono::steady_clock::time_point, unsigned long&) {
        return AimSample{DeviceState::Present, (GetAsyncKeyState(virtualKey) & 0x8000) != 0, {}};
    };
}

void AimPoller::start(HWND window, unsigned poll, Read read) {
    stop();
    stopEvent_ = win32::UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stopEvent_) return;
    thread_ = std::thread([this, window, poll, read = std::move(read)] { run(window, poll, read); });
}

void AimPoller::stop() {
    if (!thread_.joinable()) return;
    SetEvent(stopEvent_.get());
    thread_.join();
    stopEvent_.reset();
}

void AimPoller::run(HWND window, unsigned poll, const Read& read) {
    win32::UniqueHandle timer = makeTimer();
    if (!timer) return;
    const HANDLE waits[] = {stopEvent_.get(), timer.get()};
    AimSampler sampler;
    // One periodic timer: each poll costs one wait and one reading, nothing more.
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(kPeriodMs) * 10000;  // relative, in 100 ns units
    if (!SetWaitableTimer(timer.get(), &due, kPeriodMs, nullptr, nullptr, FALSE)) return;
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        unsigned long code = 0;
        const AimSample sample = read(std::chrono::steady_clock::now(), code);
        if (!sampler.sample(sample)) continue;
        const AimMessageData message = aimMessage(poll, sample, code);
        PostMessageW(window, kAimMessage, message.wParam, message.lParam);
    }
    CancelWaitableTimer(timer.get());
}

}  // namespace veltrane
