#pragma once
// The aiming input read by polling from a high-resolution waitable timer on a thread of its
// own, and only while aiming is on: GetAsyncKeyState for a mouse button or a key, XInput's
// XInputGetState for a controller (shell/xinput_pad.h). No input hook, no raw input, nothing
// that touches another process: anti-cheat systems look for exactly those in overlays.
#include <windows.h>

#include <chrono>
#include <functional>
#include <thread>

#include "shell/win32/handles.h"

#include "desktop/aim_poll.h"
#include "desktop/player_logic.h"

namespace veltrane {

class AimPoller {
public:
    // A press is seen within 8 ms; 125 polls a second keep the cost of the option small.
    static constexpr int kPeriodMs = static_cast<int>(kAimPollPeriod.count());

    // One reading on the poller's thread: the sample, and the system's code for a failure.
    using Read = std::function<AimSample(std::chrono::steady_clock::time_point now, unsigned long& code)>;
    // When the next reading is worth making, from the next period's time: later for a
    // controller that is looked for once a look period. None: every period.
    using Due = std::function<std::chrono::steady_clock::time_point(std::chrono::steady_clock::time_point next)>;

    AimPoller() = default;
    AimPoller(const AimPoller&) = delete;
    AimPoller& operator=(const AimPoller&) = delete;
    ~AimPoller() { stop(); }

    // Polls `read` and posts kAimMessage (windows_player.h: aimMessage, with `poll`) to
    // window at the first sample and at each change. Restarts when already running.
    void start(HWND window, unsigned poll, Read read, Due due = {});
    void stop();
    bool running() const { return thread_.joinable(); }

    // A reading of GetAsyncKeyState for a virtual key (a mouse button's or a keyboard key's).
    static Read keyState(int virtualKey);

private:
    void run(HWND window, unsigned poll, const Read& read, const Due& due);
    std::thread thread_;
    win32::UniqueHandle stopEvent_;
};

}  // namespace veltrane
