#pragma once
// A session bus of the test's own: dbus-daemon started for one test and killed after it,
// its address put in DBUS_SESSION_BUS_ADDRESS meanwhile (and the old value put back).
#include <string>
#include <sys/types.h>

namespace veltrane::testing {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool ok() const { return failure_.empty(); }
    // Why the bus could not be started; empty when it runs.
    const std::string& failure() const { return failure_; }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
    std::string failure_;
    bool hadOld_ = false;
    std::string old_;
};

}  // namespace veltrane::testing
