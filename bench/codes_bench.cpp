// Crosshair codes: a code of each game made into a profile (decode and map), a profile
// made into a CS2, a Valorant and a Veltrane code, a Veltrane code read back through the
// import, and Overwatch 2's values made into a profile. The Veltrane entries also report the
// code's length in signs over the 29 presets (counters "signs_min" and "signs_max").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "codes/cs2_export.h"
#include "codes/import.h"
#include "codes/overwatch.h"
#include "codes/valorant_export.h"
#include "codes/veltrane_code.h"
#include "model/presets.h"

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

void BM_ExportValorant(benchmark::State& state) {
    veltrane::Profile profile = importCode("0;P;c;5;h;0;m;1;0l;4;0o;2;0a;1;0f;0;1b;0", 1440).value.profile;
    for (auto _ : state) {
        auto exported = exportValorant(profile, 1440);
        benchmark::DoNotOptimize(exported);
    }
}

std::vector<std::string> presetCodes() {
    std::vector<std::string> codes;
    for (const veltrane::Preset& preset : veltrane::builtins()) codes.push_back(encodeVeltrane(preset.Profile).value);
    return codes;
}

void countSigns(benchmark::State& state, const std::vector<std::string>& codes) {
    auto [shortest, longest] = std::minmax_element(codes.begin(), codes.end(),
                                                   [](const auto& a, const auto& b) { return a.size() < b.size(); });
    state.counters["signs_min"] = static_cast<double>(shortest->size());
    state.counters["signs_max"] = static_cast<double>(longest->size());
}

// Every preset made into its code, one preset per iteration.
void BM_EncodeVeltrane(benchmark::State& state) {
    const std::vector<veltrane::Preset> presets = veltrane::builtins();
    std::size_t i = 0;
    for (auto _ : state) {
        auto code = encodeVeltrane(presets[i++ % presets.size()].Profile);
        benchmark::DoNotOptimize(code);
    }
    countSigns(state, presetCodes());
}

// Every preset's code through the import field, as a player pastes it.
void BM_ImportVeltrane(benchmark::State& state) {
    const std::vector<std::string> codes = presetCodes();
    std::size_t i = 0;
    for (auto _ : state) {
        auto imported = importCode(codes[i++ % codes.size()], 1440);
        benchmark::DoNotOptimize(imported);
        if (!imported) state.SkipWithError("the code was refused");
    }
    countSigns(state, codes);
}

void BM_OverwatchValues(benchmark::State& state) {
    OverwatchReticle values;
    values.dotOpacity = 100;
    for (auto _ : state) {
        auto imported = overwatchProfile(values, 1440);
        benchmark::DoNotOptimize(imported);
    }
}

}  // namespace

BENCHMARK(BM_ExportValorant);
BENCHMARK(BM_EncodeVeltrane);
BENCHMARK(BM_ImportVeltrane);
BENCHMARK(BM_OverwatchValues);
BENCHMARK(BM_ImportCs2);
BENCHMARK(BM_ImportCsgo);
BENCHMARK(BM_ImportValorant);
BENCHMARK(BM_ExportCs2);
BENCHMARK_MAIN();
