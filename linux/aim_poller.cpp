#include "aim_poller.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <utility>

#include "aim_buttons.h"
#include "desktop/player_logic.h"
#include "model/files.h"

namespace veltrane {
namespace {

using Clock = std::chrono::steady_clock;

// aim_poller.h says why twice Windows' period.
constexpr auto kAskPeriod = 2 * kAimPollPeriod;

// Sleeps until `until` or until `stopping` becomes readable; true when it did.
bool stopAsked(int stopping, Clock::time_point until) {
    for (;;) {
        const auto left = std::max(Clock::duration::zero(), until - Clock::now());
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const timespec timeout{static_cast<time_t>(seconds.count()),
                               static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
        pollfd fd{stopping, POLLIN, 0};
        const int ready = ::ppoll(&fd, 1, &timeout, nullptr);
        if (ready >= 0) return ready > 0;
        if (errno != EINTR) return true;  // cannot wait: polling would spin
    }
}

}  // namespace

Status XButtonPoller::start(int button, std::function<void(bool held)> changed) {
    stop();
    Result<AimButtons> opened = AimButtons::open(nullptr);
    if (!opened) return opened.error;
    UniqueFd stopping(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stopping) return Error{"eventfd: " + systemErrorText(errno)};
    thread_ = std::thread([stopFd = stopping.get(), button, changed = std::move(changed),
                           buttons = std::move(opened.value)]() mutable {
        AimTracker tracker;
        auto next = Clock::now();
        while (!stopAsked(stopFd, next)) {
            next += kAskPeriod;
            if (const auto now = Clock::now(); next <= now) next = now + kAskPeriod;
            buttons.ask();
            const Result<bool> held = buttons.held(button);
            if (!held) return;  // the server is gone; the main loop ends on its own connection
            if (const std::optional<bool> change = tracker.sample(held.value)) changed(*change);
        }
    });
    stopping_ = std::move(stopping);
    return {};
}

void XButtonPoller::stop() {
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    // An eventfd write fails only when its counter would overflow, which one write cannot do.
    static_cast<void>(::write(stopping_.get(), &one, sizeof one));
    thread_.join();
    stopping_.reset();
}

}  // namespace veltrane
