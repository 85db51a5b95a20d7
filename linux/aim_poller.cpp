#include "aim_poller.h"

#include <utility>

#include "desktop/player_logic.h"

namespace veltrane {

void AimPoller::start(std::unique_ptr<AimReader> reader, std::function<void(const AimSample&)> changed) {
    stop();
    stopping_ = false;
    thread_ = std::thread([this, changed = std::move(changed), reader = std::move(reader)] {
        using Clock = std::chrono::steady_clock;
        AimSampler sampler;
        reader->ask();
        auto next = Clock::now() + kAimPollPeriod;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                if (wake_.wait_until(lock, next, [this] { return stopping_; })) return;
            }
            const auto now = Clock::now();
            next += kAimPollPeriod;
            if (next <= now) next = now + kAimPollPeriod;
            const Result<AimSample> sample = reader->read(now);
            if (!sample) return;
            reader->ask();
            next = reader->due(next);
            if (const std::optional<AimSample> change = sampler.sample(sample.value)) changed(*change);
        }
    });
}

void AimPoller::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

}  // namespace veltrane
