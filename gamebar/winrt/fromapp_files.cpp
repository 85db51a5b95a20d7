// The file functions of packaged apps (api-ms-win-core-file-fromapp), which reach the
// package's own LocalState folder; the handle functions are the same as on the desktop.
#include "pch.h"

#include <fileapifromapp.h>

#include "gamebar/windows_file_api.h"

namespace veltrane::gamebar {

std::unique_ptr<FileApi> makeSystemFileApi() {
    return std::make_unique<WindowsFileApi<CreateFile2FromAppW>>();
}

}  // namespace veltrane::gamebar
