#include "shell/single_instance.h"

#include "model/files.h"
#include "shell/instance_rules.h"
#include "shell/messages.h"
#include "shell/programs.h"
#include "shell/texts.h"

namespace veltrane {
namespace {

// The installer waits as long for the program to end.
constexpr DWORD kReplaceWaitMs = 10000;

HWND findRunningWindow() {
    constexpr int kTries = 30;
    constexpr DWORD kPauseMs = 100;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (HWND running = FindWindowW(kWindowClass, nullptr)) return running;
        Sleep(kPauseMs);
    }
    return nullptr;
}

// Asks the copy to end the way its «Выход» does and waits for its process; its clean-ups
// (tray icon, hotkeys, frame file) have run when it is gone. This start already holds the
// instance mutex (opened as it existed), so the session never has none.
bool replaceRunningCopy(HWND running) {
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(running, &processId) || processId == 0) return false;
    const win32::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    if (!process) return false;
    if (!PostMessageW(running, kCloseMessage, 0, 0)) return false;
    return WaitForSingleObject(process.get(), kReplaceWaitMs) == WAIT_OBJECT_0;
}

BesideRunning handOver(HWND running, std::optional<Action> action) {
    const BOOL posted = action ? PostMessageW(running, kActionMessage, actionSlot(*action), 0)
                               : PostMessageW(running, kOpenEditorMessage, 0, 0);
    switch (postOutcome(posted != 0, GetLastError())) {
        case PostOutcome::Delivered: return {};
        case PostOutcome::Refused: return {false, texts::kElevatedCopyRefused};
        case PostOutcome::Failed: break;
    }
    return {false, texts::kStarting};
}

}  // namespace

Result<InstanceMutex> openInstanceMutex() {
    HANDLE handle = CreateMutexW(nullptr, FALSE, kInstanceMutex);
    const DWORD error = GetLastError();
    switch (mutexOutcome(handle != nullptr, error)) {
        case MutexOutcome::First: return {InstanceMutex{win32::UniqueHandle(handle), false}, {}};
        case MutexOutcome::Running: return {InstanceMutex{win32::UniqueHandle(handle), true}, {}};
        case MutexOutcome::Failed: break;
    }
    if (handle) CloseHandle(handle);
    return Result<InstanceMutex>::fail(systemErrorText(static_cast<int>(error)));
}

BesideRunning startBesideRunningCopy(std::optional<Action> action, bool autostarted, bool selfElevated) {
    // Not elevated and started at logon, there is nothing this start could add: no look.
    if (autostarted && !selfElevated) return {};
    HWND running = findRunningWindow();
    if (!running) return {false, autostarted ? std::string() : std::string(texts::kStarting)};
    switch (secondStart(selfElevated, windowElevated(running), autostarted)) {
        case SecondStart::Quit: return {};
        case SecondStart::Replace:
            if (replaceRunningCopy(running)) return {true, {}};
            return {false, texts::kReplaceFailed};
        case SecondStart::HandOver: break;
    }
    return handOver(running, action);
}

}  // namespace veltrane
