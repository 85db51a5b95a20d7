/*
 * Samples one button at a fixed rate on a worker thread and passes changes to a callback. start()
 * opens the connection on the caller's thread, so failures are returned directly, then moves it
 * into the thread, its sole user. stop() shares only stopping_ with the loop, under mutex_.
 */
#include "aim_poller.h"

#include <chrono>
#include <utility>

#include "aim_buttons.h"
#include "desktop/player_logic.h"

namespace veltrane {

Status XButtonPoller::start(int button, std::function<void(bool held)> changed) {
    stop();
    Result<AimButtons> opened = AimButtons::open(nullptr);
    if (!opened) return opened.error;
    stopping_ = false;
    thread_ = std::thread([this, button, changed = std::move(changed), buttons = std::move(opened.value)]() mutable {
        using Clock = std::chrono::steady_clock;
        AimTracker tracker;
        buttons.ask();
        auto next = Clock::now() + kAimPollPeriod;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                // stop() cuts this wait short; otherwise it lasts until the deadline.
                if (wake_.wait_until(lock, next, [this] { return stopping_; })) return;
            }
            next += kAimPollPeriod;
            // After a long stall the schedule restarts from now instead of catching up in a burst.
            if (const auto now = Clock::now(); next <= now) next = now + kAimPollPeriod;
            const Result<bool> held = buttons.held(button);
            if (!held) return;  // the server is gone; the main loop ends on its own connection
            buttons.ask();
            if (const std::optional<bool> change = tracker.sample(held.value)) changed(*change);
        }
    });
    return {};
}

void XButtonPoller::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Must not be reached from `changed`: the thread would join itself.
    thread_.join();
}

}  // namespace veltrane
