#pragma once
// Clean-ups registered during start-up, run in reverse order on every way out of main.
#include <functional>
#include <utility>
#include <vector>

namespace veltrane {

class CleanupStack {
public:
    CleanupStack() = default;
    CleanupStack(const CleanupStack&) = delete;
    CleanupStack& operator=(const CleanupStack&) = delete;
    ~CleanupStack() { runAll(); }

    void push(std::function<void()> cleanup) { cleanups_.push_back(std::move(cleanup)); }

    void runAll() {
        while (!cleanups_.empty()) {
            auto cleanup = std::move(cleanups_.back());
            cleanups_.pop_back();
            cleanup();
        }
    }

private:
    std::vector<std::function<void()>> cleanups_;
};

}  // namespace veltrane
