#pragma once
// The two files of the shell, both under the user's local application-data folder.
#include <filesystem>

namespace veltrane {

struct ShellPaths {
    std::filesystem::path frame;  // <cache>\Packages\<widget family>\LocalState\reticle.bin
    std::filesystem::path state;  // <cache>\Veltrane\profiles.json
};

ShellPaths shellPaths(const std::filesystem::path& cache);

}  // namespace veltrane
