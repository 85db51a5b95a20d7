// The file functions over desktop Win32. The packaged app's CreateFile2FromAppW (see
// gamebar/winrt) behaves the same for a file inside the package's own folder.
#include "gamebar/windows_file_api.h"

namespace veltrane::gamebar {

std::unique_ptr<FileApi> makeSystemFileApi() {
    return std::make_unique<WindowsFileApi<CreateFile2>>();
}

}  // namespace veltrane::gamebar
