#pragma once
// The aiming input polled on a thread of its own (desktop/aim_poll.h decides what is read
// when). Each period wakes the thread once: it reads the answer to the question the reader
// sent at the end of the previous period, then asks again, so a press is seen within two
// periods. A change is reported through `changed`, on the poller's thread; the program posts
// it to its main loop.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "desktop/aim_poll.h"
#include "linux/unique_fd.h"

namespace veltrane {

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
