#include "shell/shell_paths.h"

#include "shell/package_family.h"

namespace veltrane {

ShellPaths shellPaths(const std::filesystem::path& cache) {
    return {cache / "Packages" / kWidgetPackageFamily / "LocalState" / "reticle.bin",
            cache / "Veltrane" / "profiles.json"};
}

}  // namespace veltrane
