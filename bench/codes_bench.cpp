// Crosshair codes: a code of each game made into a profile (decode and map), and a
// profile made into a CS2 code.
#include <benchmark/benchmark.h>

#include <string_view>

#include "codes/cs2_export.h"
#include "codes/import.h"

namespace {

using namespace veltrane::codes;

void importOne(benchmark::State& state, std::string_view code) {
    for (auto _ : state) {
        auto imported = importCode(code, 1440);
        benchmark::DoNotOptimize(imported);
        if (!imported) state.SkipWithError("the code was refused");
    }
}

void BM_ImportCs2(benchmark::State& state) { importOne(state, "CSmruJvT2oNMbuQTnT7AxpUbmoAippt23rntOEkDXkT7wL"); }
void BM_ImportCsgo(benchmark::State& state) { importOne(state, "CSGO-Cn37R-YE7vo-pLCAL-aURmZ-z6zkG"); }
void BM_ImportValorant(benchmark::State& state) {
    importOne(state,
              "0;s;1;P;c;1;u;000000FF;o;1;s;0;0t;3;0l;1;0v;0;0g;1;0o;0;0a;1;0f;0;1t;1;1l;3;1g;1;1o;0;1a;1;1m;0;1f;0;"
              "S;c;0;s;0.9;o;1");
}

void BM_ExportCs2(benchmark::State& state) {
    veltrane::Profile profile = importCode("CSmruJvT2oNMbuQTnT7AxpUbmoAippt23rntOEkDXkT7wL", 1440).value.profile;
    for (auto _ : state) {
        auto exported = exportCs2(profile, 1440);
        benchmark::DoNotOptimize(exported);
    }
}

}  // namespace

BENCHMARK(BM_ImportCs2);
BENCHMARK(BM_ImportCsgo);
BENCHMARK(BM_ImportValorant);
BENCHMARK(BM_ExportCs2);
BENCHMARK_MAIN();
