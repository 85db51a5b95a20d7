// Prints what the tray adds to a running program: resident memory, threads, and the CPU it
// uses while nothing happens, on a private session bus, with and without a watcher (the
// watcher lives in this process too, so it is started before the first reading; its share
// of the bus library's pages then counts as already there).
//   build/tray/tests/linux/tray/tray_idle_cost
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "linux/status_notifier.h"
#include "private_bus.h"
#include "test_watcher.h"

namespace {

using namespace std::chrono_literals;

long statusField(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void measure(const char* name, bool withWatcher) {
    std::optional<veltrane::testing::TestWatcher> watcher;
    if (withWatcher) watcher.emplace(true);
    std::this_thread::sleep_for(200ms);
    const long rssBefore = statusField("VmRSS"), threadsBefore = statusField("Threads");
    const auto started = std::chrono::steady_clock::now();
    veltrane::Result<std::unique_ptr<veltrane::Tray>> tray = veltrane::startTray({});
    const double startMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!tray) {
        std::printf("%s: %s\n", name, tray.error->text.c_str());
        return;
    }
    std::this_thread::sleep_for(500ms);
    const double cpuBefore = cpuSeconds();
    std::this_thread::sleep_for(3s);
    const double idleCpuMs = (cpuSeconds() - cpuBefore) * 1000;
    std::printf("| %-14s | %8ld | %7ld | %8.1f | %14.2f |\n", name, statusField("VmRSS") - rssBefore,
                statusField("Threads") - threadsBefore, startMs, idleCpuMs);
}

}  // namespace

int main() {
    veltrane::testing::PrivateBus bus;
    if (!bus.ok()) {
        std::printf("no private bus: %s\n", bus.failure().c_str());
        return 1;
    }
    std::printf("| case           | +RSS KiB | threads | start ms | CPU ms in 3 s |\n");
    std::printf("|----------------|----------|---------|----------|----------------|\n");
    // Each case in a fresh process, so that neither finds the bus library's pages already
    // touched by the other.
    for (const bool withWatcher : {false, true}) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            measure(withWatcher ? "with watcher" : "no watcher", withWatcher);
            std::fflush(stdout);
            _exit(0);
        }
        int status = 0;
        if (child > 0) waitpid(child, &status, 0);
    }
    return 0;
}
