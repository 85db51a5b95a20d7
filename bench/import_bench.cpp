// Import of a 4096 × 2048 RGBA PNG end to end: checks, decoding, fitting to 512 × 256,
// encoding, hashing and the atomic write. Goal: under 400 ms median.
//   bench_import                  timings (median of the repetitions)
//   bench_import --peak-rss       one import, then the peak resident memory it added
#include <benchmark/benchmark.h>
#include <spng.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "images/decode_import.h"
#include "images/image_store.h"
#include "images/png.h"
#include "images/resample.h"

namespace {
namespace fs = std::filesystem;
using namespace veltrane;

constexpr std::uint32_t kWidth = 4096, kHeight = 2048;

// A crosshair-like picture: opaque noisy rings and bars on a transparent background,
// encoded row by row so that the full raw image never sits in memory here.
std::string makeUpload() {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{kWidth, kHeight, 8, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 0, 0, 0};
    spng_set_ihdr(ctx, &ihdr);
    spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    std::mt19937 noise(7);
    std::vector<std::uint8_t> row(kWidth * 4);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            double dx = x - kWidth / 2.0, dy = y - kHeight / 2.0;
            double r = std::sqrt(dx * dx + dy * dy);
            bool on = (r > 600 && r < 700) || std::abs(dx) < 40 || std::abs(dy) < 40;
            std::uint8_t* p = &row[x * 4];
            // Grain everywhere, stronger where visible: about 6 MiB once compressed, a
            // heavy but allowed upload (the editor service takes at most 8 MiB).
            std::uint32_t grain = noise();
            p[0] = static_cast<std::uint8_t>(x / 16 + (grain & 3));
            p[1] = static_cast<std::uint8_t>(y / 8 + (on ? (grain >> 2) & 15 : 0));
            p[2] = static_cast<std::uint8_t>(200 + (on ? (grain >> 6) & 15 : 0));
            p[3] = on ? 255 : 0;
        }
        int rc = spng_encode_row(ctx, row.data(), row.size());
        if (rc && rc != SPNG_EOI) std::fprintf(stderr, "encode: %s\n", spng_strerror(rc));
    }
    size_t length = 0;
    int error = 0;
    void* buffer = spng_get_png_buffer(ctx, &length, &error);
    std::string bytes(static_cast<const char*>(buffer), length);
    std::free(buffer);
    spng_ctx_free(ctx);
    return bytes;
}

const std::string& upload() {
    static const std::string bytes = makeUpload();
    return bytes;
}

struct Folder {
    fs::path path = fs::temp_directory_path() / ("veltrane-bench-" + std::to_string(::getpid()));
    ~Folder() { fs::remove_all(path); }
};

bool importOnce(ImageCache& store) {
    auto picture = decodeImport(upload());
    if (!picture) return false;
    return store.storeImage(picture.value).ok();
}

void BM_ImportEndToEnd(benchmark::State& state) {
    Folder folder;
    ImageCache store(folder.path / "profiles.json");
    state.counters["upload_MiB"] = upload().size() / 1048576.0;
    for (auto _ : state)
        if (!importOnce(store)) state.SkipWithError("import failed");
}
BENCHMARK(BM_ImportEndToEnd)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_DecodeImportOnly(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(decodeImport(upload()));
}
BENCHMARK(BM_DecodeImportOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The two halves of decodeImport for a large upload.
void BM_DecodeOnly(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(decodePngRaw(upload()));
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FitOnly(benchmark::State& state) {
    auto decoded = decodePngRaw(upload());
    for (auto _ : state)
        benchmark::DoNotOptimize(resizeCatmullRom(decoded.value.pixels.get(), kWidth, kHeight, 512, 256));
}
BENCHMARK(BM_FitOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Resident memory now; making the upload may have set a higher peak already, in which case
// the difference below is an upper bound.
long currentKiB() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--peak-rss") == 0) {
        std::size_t size = upload().size();
        Folder folder;
        ImageCache store(folder.path / "profiles.json");
        long before = currentKiB();
        bool ok = importOnce(store);
        long after = peakKiB();
        std::printf("upload %.2f MiB, import %s, resident %ld KiB before, peak %ld KiB, extra %.1f MiB\n",
                    size / 1048576.0, ok ? "ok" : "FAILED", before, after, (after - before) / 1024.0);
        return ok ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
