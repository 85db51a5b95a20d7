// The widget's poll on the real file system: the common case of an unchanged frame file
// (one attribute query) and the load of the largest frame the main program writes.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "gamebar/fake_ui.h"
#include "gamebar/frame_files.h"
#include "gamebar/widget_view.h"
#include <fstream>
#include <random>

namespace {

using namespace veltrane::gamebar;
namespace fs = std::filesystem;

// The largest frame the main program writes: a 160 × 160 picture anchored at a corner and
// turned gives 458 × 458.
constexpr std::uint32_t kLargestSide = 458;

struct PollSetup {
    PollSetup() {
        fs::create_directories(folder);
        ui.localFolder = folder;
        std::ofstream(folder / "reticle.bin", std::ios::binary) << fakes::frameFile(kLargestSide, kLargestSide);
        fs::last_write_time(folder / "reticle.bin", fakes::fixedTime(0));
        view = std::make_shared<WidgetView>(ui, *files);
        view->start(fakes::reticleLaunch());
    }
    ~PollSetup() {
        ui.window->close();
        fs::remove_all(folder);
    }

    fs::path folder = fs::temp_directory_path() / ("veltrane-gamebar-bench-" + std::to_string(std::random_device{}()));
    std::unique_ptr<FileApi> files = makeSystemFileApi();
    fakes::FakeUi ui;
    std::shared_ptr<WidgetView> view;
};

void BM_PollUnchangedFile(benchmark::State& state) {
    PollSetup setup;
    for (auto _ : state) setup.view->poll();
    if (!setup.view->hasFrame()) state.SkipWithError("frame not loaded");
}
BENCHMARK(BM_PollUnchangedFile);

void BM_PollLoadsLargestFrame(benchmark::State& state) {
    PollSetup setup;
    auto path = setup.folder / "reticle.bin";
    int second = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::last_write_time(path, fakes::fixedTime(++second));
        state.ResumeTiming();
        setup.view->poll();
    }
    if (setup.view->frameWidth() != kLargestSide) state.SkipWithError("frame not loaded");
    state.SetBytesProcessed(state.iterations() * std::int64_t{kLargestSide} * kLargestSide * 4);
}
BENCHMARK(BM_PollLoadsLargestFrame);

}  // namespace

BENCHMARK_MAIN();
