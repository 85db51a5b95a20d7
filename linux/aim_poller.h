#pragma once
// The aiming input polled on a thread of its own, every kAimPollPeriod as on Windows. Each
// period wakes the thread once: it reads the answer to the question the reader sent at the
// end of the previous period, then asks again, so a press is seen within two periods. A
// change is reported once (AimSampler) through `changed`, on the poller's thread; the program
// posts it to its main loop.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "desktop/aim_input.h"
#include "linux/unique_fd.h"
#include "model/error.h"

namespace veltrane {

// One aiming device as the poller reads it, owned by the poller's thread.
class AimReader {
public:
    virtual ~AimReader() = default;
    // Sends the question that the next read() answers (a reader that answers at once asks nothing).
    virtual void ask() {}
    // The device's state at `now`; an error ends polling (the X server is gone, and the main
    // loop ends on its own connection).
    [[nodiscard]] virtual Result<AimSample> read(std::chrono::steady_clock::time_point now) = 0;
    // When to read next, given the next period's start: a reader with nothing to read before
    // a later time (a controller looked for once a second) lets the thread sleep until then.
    virtual std::chrono::steady_clock::time_point due(std::chrono::steady_clock::time_point next) const { return next; }
};

class AimPoller {
public:
    AimPoller() = default;
    AimPoller(const AimPoller&) = delete;
    AimPoller& operator=(const AimPoller&) = delete;
    ~AimPoller() { stop(); }

    // Starts polling `reader`. A poller that runs is stopped first.
    void start(std::unique_ptr<AimReader> reader, std::function<void(const AimSample&)> changed);
    // Ends the polling and waits for the thread; nothing is reported afterwards.
    void stop();
    bool running() const { return thread_.joinable(); }

private:
    std::thread thread_;
    // The stop: an eventfd written once ends the thread's sleep (one ppoll a period, where a
    // condition variable took two futex calls), and the flag it then reads.
    UniqueFd stopFd_;
    std::atomic<bool> stopping_ = false;
};

}  // namespace veltrane
