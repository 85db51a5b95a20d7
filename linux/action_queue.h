#pragma once
// Actions that other threads (the editor service, the tray) ask the main thread for. post()
// may be called from any thread; the main loop waits on fd() and takes them in order.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "linux/unique_fd.h"
#include "model/error.h"

namespace veltrane {

class ActionQueue {
public:
    [[nodiscard]] Status open();
    int fd() const { return event_.get(); }
    void post(std::string action);
    // Everything posted so far, oldest first; clears the wake-up.
    std::vector<std::string> take();

private:
    UniqueFd event_;
    std::mutex mu_;
    std::deque<std::string> queue_;
};

}  // namespace veltrane
