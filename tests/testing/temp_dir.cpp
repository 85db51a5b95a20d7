#include "testing/temp_dir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace veltrane::testing {
namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = fs::temp_directory_path() /
            ("veltrane-test-" + std::to_string(rd()) + "-" + std::to_string(stamp) + "-" +
             std::to_string(counter++));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Folders made read-only by a test must become writable again before removal.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::vector<std::string> TempDir::list(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path sourceDir() { return fs::path(VELTRANE_SOURCE_DIR); }
fs::path sharedDir() {
    if (const char* named = std::getenv("VELTRANE_SHARED"); named != nullptr && *named != '\0') {
#ifdef _WIN32
        // Set on the Linux side, where Wine runs the tests: Linux's root is Wine's drive Z.
        if (*named == '/') return fs::path("Z:" + std::string(named));
#endif
        return fs::path(named);
    }
    const fs::path clone = sourceDir();
    for (fs::path above = clone.parent_path(); !above.empty(); above = above.parent_path()) {
        std::error_code ec;
        if (fs::is_directory(above / "shared" / "testdata", ec)) return above / "shared";
        if (above == above.parent_path()) break;
    }
    return clone.parent_path() / "shared";
}

fs::path pngSuiteDir() { return sharedDir() / "testdata" / "pngsuite"; }

}  // namespace veltrane::testing
