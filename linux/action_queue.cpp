#include "linux/action_queue.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>

#include "model/files.h"

namespace veltrane {

Status ActionQueue::open() {
    event_ = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!event_) return Error{"eventfd: " + systemErrorText(errno)};
    return {};
}

void ActionQueue::post(std::string action) {
    {
        std::lock_guard lock(mu_);
        queue_.push_back(std::move(action));
    }
    const std::uint64_t one = 1;
    // A full counter (2^64 - 2 wake-ups unread) still wakes the loop; nothing to report.
    [[maybe_unused]] const ssize_t written = ::write(event_.get(), &one, sizeof one);
}

std::vector<std::string> ActionQueue::take() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(event_.get(), &count, sizeof count);
    std::lock_guard lock(mu_);
    std::vector<std::string> taken(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
    return taken;
}

}  // namespace veltrane
