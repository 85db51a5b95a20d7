#pragma once
// The aiming button polled on a thread of its own, over a connection of its own. Each period
// the thread wakes on its timer, asks the server and waits for the answer, so a press is seen
// within one period and a round trip. The period is twice Windows' kAimPollPeriod: there a
// read of the state stays in the process, here each question wakes the X server and its
// answer wakes this thread, and a press is seen as soon as by an 8 ms poll that reads each
// answer one period after asking. A change is reported once (AimTracker) through `changed`,
// on the poller's thread; the program posts it to its main loop.
// The thread sleeps in ppoll on an eventfd that stop() writes, so a period takes no lock and
// wakes no condition variable.
#include <functional>
#include <thread>

#include "linux/unique_fd.h"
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
    UniqueFd stopping_;  // readable once stop() was called
};

}  // namespace veltrane
