#pragma once
// Where the Linux program keeps its files: the player's data under $XDG_DATA_HOME/veltrane (in
// the forms the Windows program writes, so they can be carried across), and what lives only
// while it runs under $XDG_RUNTIME_DIR/veltrane (without it, $XDG_CACHE_HOME/veltrane/runtime),
// a folder of this user's alone.
#include <filesystem>
#include <functional>

#include "model/error.h"

namespace veltrane {

struct LinuxPaths {
    std::filesystem::path home;      // $HOME; empty when it is not set (or not absolute)
    std::filesystem::path data;      // $XDG_DATA_HOME/veltrane, default ~/.local/share/veltrane
    std::filesystem::path state;     // data/profiles.json
    std::filesystem::path settings;  // data/settings.json
    std::filesystem::path runtime;   // $XDG_RUNTIME_DIR/veltrane, or ~/.cache/veltrane/runtime
    bool runtimeFallback = false;    // runtime is under the cache: its parent may need making
    std::filesystem::path socket;    // runtime/instance.sock: a second start hands over here
    std::filesystem::path lock;      // runtime/instance.lock: held by the running copy
    std::filesystem::path forward;   // runtime/editor.html: takes the browser to the editor
};

// The value of an environment variable, or null; std::getenv in the program.
using Environment = std::function<const char*(const char* name)>;

// The paths from the environment. The base directory specification ignores relative paths in
// its variables ("If an implementation encounters a relative path in any of these variables
// it should consider the path invalid and ignore it"), and so does this.
[[nodiscard]] Result<LinuxPaths> linuxPaths(const Environment& environment);

}  // namespace veltrane
