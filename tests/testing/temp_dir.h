#pragma once
// A fresh, empty folder for one test, removed with everything in it afterwards.
#include <filesystem>
#include <string>
#include <vector>

namespace veltrane::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Names of the entries directly inside a folder, sorted.
    static std::vector<std::string> list(const std::filesystem::path& dir);

private:
    std::filesystem::path path_;
};

// The text of a file, or empty when it cannot be read.
std::string slurp(const std::filesystem::path& file);
void spit(const std::filesystem::path& file, const std::string& bytes);

// Folder of the project's sources.
std::filesystem::path sourceDir();
// The test data shared by every clone, which no clone holds: VELTRANE_SHARED when set, else the
// nearest folder "shared" with a "testdata" in it beside the clone or beside a folder above it
// (a worktree in /work/wt/NAME finds /work/shared); when none is found, the one beside the
// clone, so that a message names it. pngSuiteDir() is its PngSuite (may be absent).
std::filesystem::path sharedDir();
std::filesystem::path pngSuiteDir();

}  // namespace veltrane::testing
