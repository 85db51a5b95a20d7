// The one-time build of the library document: 29 renders, PNG encodes and the JSON text.
#include <benchmark/benchmark.h>

#include "images/png.h"
#include "library/library.h"
#include "model/presets.h"

namespace {

void buildLibrary(benchmark::State& state) {
    for (auto _ : state) {
        auto built = veltrane::buildLibraryJSON(veltrane::builtins(), veltrane::encodePng);
        if (!built) state.SkipWithError(built.error->text.c_str());
        benchmark::DoNotOptimize(built);
    }
}
BENCHMARK(buildLibrary)->Name("library/build")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
