// Frame of a 160 × 160 picture profile, turned by 30° with the highlight ring. Goal: under
// 1 ms. The image cache serves every load after the first, so this times fitting,
// transforming, fading and the ring, not the disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "render/raster.h"

namespace {
namespace fs = std::filesystem;
using namespace veltrane;

Image picture(int side) {
    Image image(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint8_t* p = image.at(x, y);
            bool on = std::abs(x - side / 2) < 3 || std::abs(y - side / 2) < 3;
            p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = 200;
            p[3] = on ? 255 : (x + y) % 3 == 0 ? 90 : 0;
        }
    return image;
}

struct Fixture {
    fs::path folder = fs::temp_directory_path() / ("veltrane-raster-bench-" + std::to_string(::getpid()));
    ImageCache cache{folder / "profiles.json"};
    Profile profile = baseProfile();
    Fixture(int side, int size, double anchor, double angle, double opacity) {
        profile.ImageID = cache.storeImage(picture(side)).value;
        profile.ImageSize = size;
        profile.AnchorX = profile.AnchorY = anchor;
        profile.Angle = angle;
        profile.Opacity = opacity;
    }
    ~Fixture() { fs::remove_all(folder); }
};

void BM_Raster160Angle30Highlight(benchmark::State& state) {
    Fixture f(160, 160, 0.5, 30, 100);
    for (auto _ : state) benchmark::DoNotOptimize(raster(f.cache, true, f.profile));
}
BENCHMARK(BM_Raster160Angle30Highlight)->Unit(benchmark::kMicrosecond);

void BM_Raster160Angle30(benchmark::State& state) {
    Fixture f(160, 160, 0.5, 30, 80);
    for (auto _ : state) benchmark::DoNotOptimize(raster(f.cache, false, f.profile));
}
BENCHMARK(BM_Raster160Angle30)->Unit(benchmark::kMicrosecond);

// The largest frame (458 × 458, anchor in a corner) from a 512 picture fitted to 160.
void BM_RasterLargestFrameWithFit(benchmark::State& state) {
    Fixture f(512, 160, 0, 30, 100);
    for (auto _ : state) benchmark::DoNotOptimize(raster(f.cache, true, f.profile));
}
BENCHMARK(BM_RasterLargestFrameWithFit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
