#include "linux/paths.h"

#include <optional>
#include <string>

#include "linux/texts.h"

namespace veltrane {
namespace {

std::optional<std::filesystem::path> absolute(const Environment& environment, const char* name) {
    const char* value = environment(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace

Result<LinuxPaths> linuxPaths(const Environment& environment) {
    LinuxPaths paths;
    if (const std::optional<std::filesystem::path> home = absolute(environment, "HOME")) paths.home = *home;
    std::optional<std::filesystem::path> dataHome = absolute(environment, "XDG_DATA_HOME");
    if (!dataHome) {
        const std::optional<std::filesystem::path> home = absolute(environment, "HOME");
        if (!home) return Result<LinuxPaths>::fail(texts::kNoHome);
        dataHome = *home / ".local" / "share";
    }
    // su and sudo -u leave XDG_RUNTIME_DIR unset: the runtime files then live under the user's
    // cache folder, made private as the runtime folder is.
    if (const std::optional<std::filesystem::path> runtimeHome = absolute(environment, "XDG_RUNTIME_DIR")) {
        paths.runtime = *runtimeHome / "veltrane";
    } else {
        std::optional<std::filesystem::path> cache = absolute(environment, "XDG_CACHE_HOME");
        if (!cache) {
            const std::optional<std::filesystem::path> home = absolute(environment, "HOME");
            if (!home) return Result<LinuxPaths>::fail(texts::kNoRuntimeDir);
            cache = *home / ".cache";
        }
        paths.runtime = *cache / "veltrane" / "runtime";
        paths.runtimeFallback = true;
    }
    paths.data = *dataHome / "veltrane";
    paths.state = paths.data / "profiles.json";
    paths.settings = paths.data / "settings.json";
    paths.socket = paths.runtime / "instance.sock";
    paths.lock = paths.runtime / "instance.lock";
    paths.forward = paths.runtime / "editor.html";
    return {std::move(paths), {}};
}

}  // namespace veltrane
