#include "aim_poller.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <utility>

#include "desktop/player_logic.h"

namespace veltrane {
namespace {

// Sleeps until `until` or until the stop is signalled on `stopFd`; true when it is.
bool stopSignalled(int stopFd, std::chrono::steady_clock::time_point until) {
    using namespace std::chrono;
    const auto left = duration_cast<nanoseconds>(until - steady_clock::now());
    const timespec wait{static_cast<time_t>(left.count() > 0 ? left.count() / 1'000'000'000 : 0),
                        static_cast<long>(left.count() > 0 ? left.count() % 1'000'000'000 : 0)};
    pollfd stop{stopFd, POLLIN, 0};
    const int ready = ppoll(&stop, 1, &wait, nullptr);
    return ready > 0 || (ready < 0 && errno != EINTR);
}

}  // namespace

void AimPoller::start(std::unique_ptr<AimReader> reader, std::function<void(const AimSample&)> changed) {
    stop();
    stopping_ = false;
    stopFd_.reset(eventfd(0, EFD_CLOEXEC));
    thread_ = std::thread([this, changed = std::move(changed), reader = std::move(reader)] {
        using Clock = std::chrono::steady_clock;
        AimSampler sampler;
        reader->ask();
        auto next = Clock::now() + kAimPollPeriod;
        for (;;) {
            // Without an eventfd (out of descriptors) ppoll only sleeps; the flag ends the thread.
            if (stopSignalled(stopFd_.get(), next) || stopping_) return;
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
    stopping_ = true;
    const std::uint64_t one = 1;
    // An eventfd's counter cannot overflow from one write, so the write lands.
    [[maybe_unused]] const ssize_t written = write(stopFd_.get(), &one, sizeof one);
    thread_.join();
    stopFd_.reset();
}

}  // namespace veltrane
