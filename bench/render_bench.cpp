// The renderer against the plain evaluation it must match byte for byte.
#include <benchmark/benchmark.h>

#include "model/profile.h"
#include "render/render.h"
#include "tests/render/reference_render.h"

namespace {

using veltrane::Profile;

// The largest canvas the valid ranges allow: 306 × 306.
Profile largest() {
    Profile p = veltrane::baseProfile();
    for (veltrane::Arm& a : p.Arms) a = veltrane::Arm{true, 80, 20, 64};
    p.Outline = 6;
    p.Dot.On = true;
    p.Ring.On = true;
    p.Angle = 30;
    return p;
}

Profile vector() { return veltrane::defaults().Profiles[1]; }

template <Profile (*Make)(), bool Highlight>
void product(benchmark::State& state) {
    const Profile p = Make();
    for (auto _ : state) benchmark::DoNotOptimize(veltrane::render(Highlight, p));
}

template <Profile (*Make)(), bool Highlight>
void reference(benchmark::State& state) {
    const Profile p = Make();
    for (auto _ : state) benchmark::DoNotOptimize(veltrane::reference::render(Highlight, p));
}

BENCHMARK(product<largest, false>)->Name("render/largest/product")->Unit(benchmark::kMicrosecond);
BENCHMARK(reference<largest, false>)->Name("render/largest/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(product<largest, true>)->Name("render/largest_highlight/product")->Unit(benchmark::kMicrosecond);
BENCHMARK(reference<largest, true>)->Name("render/largest_highlight/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(product<vector, false>)->Name("render/vector/product")->Unit(benchmark::kMicrosecond);
BENCHMARK(reference<vector, false>)->Name("render/vector/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(product<vector, true>)->Name("render/vector_highlight/product")->Unit(benchmark::kMicrosecond);
BENCHMARK(reference<vector, true>)->Name("render/vector_highlight/reference")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
