#include "aim_poller.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <utility>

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
        // Without an eventfd (out of descriptors) ppoll only sleeps; the flag ends the thread.
        runAimPoll(*reader, [this](auto until, bool) { return !stopSignalled(stopFd_.get(), until) && !stopping_; },
                   changed);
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
