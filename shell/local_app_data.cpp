#include "shell/local_app_data.h"

#include <windows.h>

#include <string>

#include "shell/texts.h"

namespace veltrane {

Result<std::filesystem::path> localAppData() {
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) return Result<std::filesystem::path>::fail(texts::kNoLocalAppData);
        if (length < value.size()) {
            value.resize(length);
            return {std::filesystem::path(value), {}};
        }
        value.resize(length);  // too small: length is the size needed, terminator included
    }
}

}  // namespace veltrane
