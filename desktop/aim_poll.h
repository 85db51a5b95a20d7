#pragma once
// The aiming poll as both programs run it on their poller's thread: a reading every
// kAimPollPeriod, or at the later time a reader has nothing to read before (a controller
// looked for once a second), each change reported once (AimSampler). The system gives the
// wait and the device's reading; what is read when, and what is reported, is decided here.
#include <chrono>
#include <functional>

#include "desktop/aim_input.h"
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
    // a later time lets the thread sleep until then.
    virtual std::chrono::steady_clock::time_point due(std::chrono::steady_clock::time_point next) const { return next; }
};

// Sleeps until `until` (`later`: past the next period, by the reader's due()); false ends the poll.
using AimPollWait = std::function<bool(std::chrono::steady_clock::time_point until, bool later)>;

// Polls `reader` until `wait` or a reading fails, passing each change to `changed`.
void runAimPoll(AimReader& reader, const AimPollWait& wait, const std::function<void(const AimSample&)>& changed);

}  // namespace veltrane
