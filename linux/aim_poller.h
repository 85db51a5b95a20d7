#pragma once
// The aiming button polled on a thread of its own, every kAimPollPeriod as on Windows, over a
// connection of its own. Each period wakes the thread once: it reads the answer to the
// question it sent at the end of the previous period, then asks again, so a press is seen
// within two periods. A change is reported once (AimTracker) through `changed`, on the
// poller's thread; the program posts it to its main loop.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "model/error.h"

namespace veltrane {

class XButtonPoller {
public:
    XButtonPoller() = default;
    XButtonPoller(const XButtonPoller&) = delete;
    XButtonPoller& operator=(const XButtonPoller&) = delete;
    ~XButtonPoller() { stop(); }

    // Starts polling `button` (aimButtonNumber's numbers) on $DISPLAY; an error when the
    // server cannot be asked. A poller that runs is stopped first.
    [[nodiscard]] Status start(int button, std::function<void(bool held)> changed);
    // Ends the polling and waits for the thread; nothing is reported afterwards.
    void stop();
    bool running() const { return thread_.joinable(); }

private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace veltrane
