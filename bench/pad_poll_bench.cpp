// The controller polled on Linux: the real AimPoller and PadReader against a stand-in device
// (a named pipe of struct input_event under a temporary dev/input/by-id; this machine has no
// /dev/uinput to make a real one), for one second an iteration. The time is the wall clock and
// the CPU the whole process's (the poller's own thread and, with a moving trigger, a writer
// child that sends 250 events a second, whose CPU is its own process's and not counted), so
// CPU/time is the share of one core the polling costs. Each counter "cpu_%" says it directly.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "linux/aim_poller.h"
#include "linux/pad_reader.h"

namespace {

namespace fs = std::filesystem;

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct StandIn {
    fs::path root = fs::temp_directory_path() / ("veltrane-pad-bench-" + std::to_string(getpid()));
    fs::path path = root / "dev/input/by-id/bench-Stand_In-event-joystick";
    int writer = -1;
    pid_t mover = 0;
    StandIn() {
        fs::create_directories(path.parent_path());
        mkfifo(path.c_str(), 0600);
        writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    }
    // A child that moves the left trigger up and down, 250 events a second.
    void move() {
        mover = fork();
        if (mover != 0) return;
        for (int value = 0;; value = (value + 37) % 256) {
            input_event events[2]{};
            events[0].type = EV_ABS, events[0].code = ABS_Z, events[0].value = value;
            events[1].type = EV_SYN, events[1].code = SYN_REPORT;
            if (::write(writer, events, sizeof events) < 0) {}
            usleep(4000);
        }
    }
    ~StandIn() {
        if (mover > 0) {
            kill(mover, SIGKILL);
            waitpid(mover, nullptr, 0);
        }
        if (writer >= 0) ::close(writer);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

void polled(benchmark::State& state, bool present, bool moving) {
    StandIn device;
    if (!present) {
        ::close(device.writer);
        device.writer = -1;
        fs::remove(device.path);
    }
    if (moving) device.move();
    std::atomic<int> changes{0};
    veltrane::AimPoller poller;
    poller.start(std::make_unique<veltrane::PadReader>(device.root, veltrane::PadControl::LeftTrigger, 20),
                 [&changes](const veltrane::AimSample&) { ++changes; });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        const auto began = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        cpu += processCpuSeconds() - before;
    }
    poller.stop();
    state.counters["cpu_%"] = cpu * 100 / wall;
    state.counters["changes"] = changes.load();
}

void BM_PadPolledIdle(benchmark::State& state) { polled(state, true, false); }
void BM_PadPolledMoving(benchmark::State& state) { polled(state, true, true); }
void BM_PadLookedFor(benchmark::State& state) { polled(state, false, false); }

}  // namespace

BENCHMARK(BM_PadPolledIdle)->Iterations(5)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PadPolledMoving)->Iterations(5)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PadLookedFor)->Iterations(5)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
