// The shell's per-refresh work that does not need Win32: premultiplying a frame, building
// and writing the frame file, and the refresh decisions with and without a re-render; and the
// look that each stacking event asks for (what covers the overlay, whether to raise it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "desktop/refresh_logic.h"
#include "desktop/stacking.h"
#include "model/profile.h"
#include "render/raster.h"
#include "shell/widget_frame.h"

namespace veltrane {
namespace {

// The largest frame the raster makes: a 160 px picture anchored at a corner.
Image largestFrame() {
    Image frame(458, 458);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = static_cast<std::uint8_t>(i * 7);
    return frame;
}

void BM_PremultiplyLargestFrame(benchmark::State& state) {
    const Image frame = largestFrame();
    std::vector<std::uint8_t> out(frame.pixels.size());
    for (auto _ : state) {
        premultiplyToBgra(frame, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.pixels.size()));
}
BENCHMARK(BM_PremultiplyLargestFrame);

void BM_BuildWidgetFrame(benchmark::State& state) {
    const Image frame = largestFrame();
    for (auto _ : state) benchmark::DoNotOptimize(buildWidgetFrame(&frame));
}
BENCHMARK(BM_BuildWidgetFrame);

void BM_WriteWidgetFrameVector(benchmark::State& state) {
    ImageCache images;
    const Result<Image> frame = raster(images, false, defaults().Profiles[1]);
    const auto dir = std::filesystem::temp_directory_path() / "veltrane-shell-bench";
    std::filesystem::create_directories(dir);
    for (auto _ : state) benchmark::DoNotOptimize(writeWidgetFrame(dir / "reticle.bin", &frame.value));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteWidgetFrameVector);

// Counts nothing: measures the cycle's own decisions plus the real raster when it renders.
class NullOutput : public RefreshOutput {
public:
    Result<Image> raster(bool highlight, const Profile& profile) override {
        return veltrane::raster(images, highlight, profile);
    }
    void hide() override {}
    Status writeFrame(const Image*) override { return {}; }
    Status deleteFrame() override { return {}; }
    Status compose(const Image& frame, ScreenPoint) override {
        benchmark::DoNotOptimize(frame.pixels.data());
        return {};
    }
    void showOnTop() override {}
    ImageCache images;
};

void BM_RefreshWithoutChange(benchmark::State& state) {
    NullOutput output;
    RefreshCycle cycle;
    State current = defaults();
    current.Active = 1;
    const Display screen{"S", 1920, 1080, true, 0, 0};
    cycle.run(current, screen, false, output);
    for (auto _ : state) benchmark::DoNotOptimize(cycle.run(current, screen, false, output));
}
BENCHMARK(BM_RefreshWithoutChange);

void BM_RefreshRerenderVector(benchmark::State& state) {
    NullOutput output;
    RefreshCycle cycle;
    State current = defaults();
    current.Active = 1;
    const Display screen{"S", 1920, 1080, true, 0, 0};
    bool flip = false;
    for (auto _ : state) {
        current.Profiles[1].Name = (flip = !flip) ? "Вектор " : "Вектор";
        benchmark::DoNotOptimize(cycle.run(current, screen, false, output));
    }
}
BENCHMARK(BM_RefreshRerenderVector);

// One look after an event on a busy desktop: 64 top-level windows above the overlay (menus,
// tooltips, other overlays), none over it but the last, then the watch's decision.
void BM_StackingLook(benchmark::State& state) {
    const ScreenRect overlay{928, 508, 992, 572};
    std::vector<WindowAbove> above;
    for (int i = 0; i < 63; ++i) above.push_back(WindowAbove{i % 3 != 0, i % 7 == 0, false, false, {i * 10, 0, i * 10 + 8, 40}});
    above.push_back(WindowAbove{true, false, false, false, {0, 0, 1920, 1080}});
    ZOrderWatch watch;
    auto now = ZOrderWatch::Clock::now();
    for (auto _ : state) {
        now += std::chrono::milliseconds(300);
        benchmark::DoNotOptimize(watch.look(ZOrderWatch::Cause::Change, covered(above, overlay), now));
    }
}
BENCHMARK(BM_StackingLook);

}  // namespace
}  // namespace veltrane

BENCHMARK_MAIN();
