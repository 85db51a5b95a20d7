#include "shell/single_instance.h"

#include "model/files.h"
#include "shell/messages.h"

namespace veltrane {

Result<InstanceMutex> openInstanceMutex() {
    HANDLE handle = CreateMutexW(nullptr, FALSE, kInstanceMutex);
    const DWORD error = GetLastError();
    if (!handle) return Result<InstanceMutex>::fail(systemErrorText(static_cast<int>(error)));
    return {InstanceMutex{win32::UniqueHandle(handle), error == ERROR_ALREADY_EXISTS}, {}};
}

bool handOverToRunningInstance(std::optional<Action> action) {
    constexpr int kTries = 30;
    constexpr DWORD kPauseMs = 100;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (HWND running = FindWindowW(kWindowClass, nullptr)) {
            if (action) PostMessageW(running, kActionMessage, actionSlot(*action), 0);
            else PostMessageW(running, kOpenEditorMessage, 0, 0);
            return true;
        }
        Sleep(kPauseMs);
    }
    return false;
}

}  // namespace veltrane
