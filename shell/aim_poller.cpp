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

// Arms the timer to fire after `delay` and then every period.
bool arm(HANDLE timer, std::chrono::milliseconds delay) {
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(delay.count()) * 10000;  // relative, in 100 ns units
    return SetWaitableTimer(timer, &due, AimPoller::kPeriodMs, nullptr, nullptr, FALSE) != 0;
}

// The system's readings as the shared poll reads them; the failure code of the last reading
// goes with the change it reports.
class FunctionReader final : public AimReader {
public:
    FunctionReader(const AimPoller::Read& read, const AimPoller::Due& due) : read_(read), due_(due) {}
    Result<AimSample> read(std::chrono::steady_clock::time_point now) override {
        code_ = 0;
        return {read_(now, code_), std::nullopt};
    }
    std::chrono::steady_clock::time_point due(std::chrono::steady_clock::time_point next) const override {
        return due_ ? due_(next) : next;
    }
    unsigned long code() const { return code_; }

private:
    const AimPoller::Read& read_;
    const AimPoller::Due& due_;
    unsigned long code_ = 0;
};

}  // namespace

AimPoller::Read AimPoller::keyState(int virtualKey) {
    return [virtualKey](std::chrono::steady_clock::time_point, unsigned long&) {
        return AimSample{DeviceState::Present, (GetAsyncKeyState(virtualKey) & 0x8000) != 0, {}};
    };
}

void AimPoller::start(HWND window, unsigned poll, Read read, Due due) {
    stop();
    stopEvent_ = win32::UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stopEvent_) return;
    thread_ = std::thread(
        [this, window, poll, read = std::move(read), due = std::move(due)] { run(window, poll, read, due); });
}

void AimPoller::stop() {
    if (!thread_.joinable()) return;
    SetEvent(stopEvent_.get());
    thread_.join();
    stopEvent_.reset();
}

void AimPoller::run(HWND window, unsigned poll, const Read& read, const Due& due) {
    using Clock = std::chrono::steady_clock;
    win32::UniqueHandle timer = makeTimer();
    if (!timer) return;
    const HANDLE waits[] = {stopEvent_.get(), timer.get()};
    // One periodic timer: each poll costs one wait and one reading, nothing more. A reading
    // that is not worth making before a later time moves the timer there once.
    if (!arm(timer.get(), kAimPollPeriod)) return;
    FunctionReader reader(read, due);
    runAimPoll(
        reader,
        [&](Clock::time_point until, bool later) {
            if (later && !arm(timer.get(), std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now())))
                return false;
            return WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
        },
        [&](const AimSample& sample) {
            const AimMessageData message = aimMessage(poll, sample, reader.code());
            PostMessageW(window, kAimMessage, message.wParam, message.lParam);
        });
    CancelWaitableTimer(timer.get());
}

}  // namespace veltrane
