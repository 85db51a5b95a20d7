#include "desktop/aim_poll.h"

#include "desktop/player_logic.h"

namespace veltrane {

void runAimPoll(AimReader& reader, const AimPollWait& wait, const std::function<void(const AimSample&)>& changed) {
    using Clock = std::chrono::steady_clock;
    AimSampler sampler;
    reader.ask();
    auto next = Clock::now() + kAimPollPeriod;
    bool later = false;
    while (wait(next, later)) {
        const auto now = Clock::now();
        next += kAimPollPeriod;
        // A wait that overran (a suspended machine) starts the periods again from now.
        if (next <= now) next = now + kAimPollPeriod;
        const Result<AimSample> sample = reader.read(now);
        if (!sample) return;
        reader.ask();
        const auto due = reader.due(next);
        later = due > next;
        next = due;
        if (const std::optional<AimSample> change = sampler.sample(sample.value)) changed(*change);
    }
}

}  // namespace veltrane
