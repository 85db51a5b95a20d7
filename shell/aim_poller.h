#pragma once
// Hiding while aiming reads the mouse button by polling GetAsyncKeyState from a
// high-resolution waitable timer on a thread of its own, and only while the option is on.
// No input hook, no raw input, nothing that touches another process: anti-cheat systems
// look for exactly those in overlays.
#include <windows.h>

#include <atomic>
#include <thread>

#include "shell/win32/handles.h"

#include "desktop/player_logic.h"

namespace veltrane {

class AimPoller {
public:
    // A press is seen within 8 ms; 125 polls a second keep the cost of the option small.
    static constexpr int kPeriodMs = static_cast<int>(kAimPollPeriod.count());

    AimPoller() = default;
    AimPoller(const AimPoller&) = delete;
    AimPoller& operator=(const AimPoller&) = delete;
    ~AimPoller() { stop(); }

    // Polls virtualKey and posts kAimMessage (wParam 1 held, 0 released) to window at each
    // change, starting with the first sample that shows the button held. Restarts when
    // already running.
    void start(HWND window, int virtualKey);
    void stop();
    bool running() const { return thread_.joinable(); }

private:
    void run(HWND window, int virtualKey);
    std::thread thread_;
    win32::UniqueHandle stopEvent_;
};

}  // namespace veltrane
