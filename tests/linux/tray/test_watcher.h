#pragma once
// A StatusNotifierWatcher of the test's own on the private bus: it owns the watcher's name,
// records which items register, and says whether a host is registered as it is told.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

namespace veltrane::testing {

class TestWatcher {
public:
    explicit TestWatcher(bool hostRegistered);
    ~TestWatcher();
    TestWatcher(const TestWatcher&) = delete;
    TestWatcher& operator=(const TestWatcher&) = delete;

    // The names items registered with, in order, once there are at least `count` of them or
    // the time is up.
    std::vector<std::string> registrations(std::size_t count, std::chrono::milliseconds wait);

private:
    bool host_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> object_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> items_;
};

}  // namespace veltrane::testing
