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

// Folder of the project's sources and of the shared PngSuite copy (may be absent).
std::filesystem::path sourceDir();
std::filesystem::path pngSuiteDir();

}  // namespace veltrane::testing
