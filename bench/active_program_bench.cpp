// One look of the game rules at the active window (every 250 ms while rules exist): the
// window's client pid through X-Resource, then /proc. Needs an X server: run it as
// `DISPLAY=:N build/native/bench/bench_active_program` (Xvfb will do); without one it fails.
#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "linux/active_program.h"

namespace {

struct ActiveWindow {
    ::Display* display = XOpenDisplay(nullptr);
    ::Window window = 0;
    ActiveWindow() {
        if (!display) return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False),
                        XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&window), 1);
        XSync(display, False);
    }
    ~ActiveWindow() {
        if (display) XCloseDisplay(display);
    }
};

void BM_ActiveProgram(benchmark::State& state) {
    ActiveWindow active;
    if (!active.display) {
        state.SkipWithError("no X server: set DISPLAY");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(veltrane::activeProgram(active.display));
}
BENCHMARK(BM_ActiveProgram)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
