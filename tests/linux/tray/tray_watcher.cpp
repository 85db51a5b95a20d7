// A StatusNotifierWatcher for the end-to-end test of veltrane: owns the watcher's name on the
// session bus (DBUS_SESSION_BUS_ADDRESS), says a host is registered, prints "ready" once the
// name is held and then "registered <service>" for each item that registers; ends when its
// input closes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "test_watcher.h"

int main() {
    veltrane::testing::TestWatcher watcher(true);
    std::printf("ready\n");
    std::fflush(stdout);
    // The registrations are waited for here, so a closed input is noticed on a thread of its own.
    std::thread([] {
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        std::_Exit(0);
    }).detach();
    for (std::size_t seen = 0;;) {
        const auto items = watcher.registrations(seen + 1, std::chrono::milliseconds(200));
        for (; seen < items.size(); ++seen) {
            std::printf("registered %s\n", items[seen].c_str());
            std::fflush(stdout);
        }
    }
}
