#pragma once
// Holds the threads that enter it until it is opened, and counts them: a handler that hangs
// for as long as a test needs.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace veltrane::testing {

class Gate {
public:
    void enter() {
        std::unique_lock lock(mu_);
        ++entered_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    // True once at least `count` threads have entered, within the time.
    bool awaitEntered(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(mu_);
        return changed_.wait_for(lock, timeout, [&] { return entered_ >= count; });
    }
    void open() {
        std::lock_guard lock(mu_);
        open_ = true;
        changed_.notify_all();
    }
    int entered() {
        std::lock_guard lock(mu_);
        return entered_;
    }

private:
    std::mutex mu_;
    std::condition_variable changed_;
    int entered_ = 0;
    bool open_ = false;
};

}  // namespace veltrane::testing
