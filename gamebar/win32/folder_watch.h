#pragma once
// The Win32 build's folder watch: a change notification on the folder (file names and
// last-write times), waited for by a thread of its own, which hands each wake-up to the UI
// thread through a message-only window, as XAML's dispatcher would.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>

#include "gamebar/platform.h"

namespace veltrane::gamebar::win32 {

class FolderWatchImpl final : public FolderWatch {
public:
    // Throws PlatformError when the folder cannot be watched.
    FolderWatchImpl(const std::filesystem::path& folder, std::function<void()> changed);
    ~FolderWatchImpl() override;
    FolderWatchImpl(const FolderWatchImpl&) = delete;
    FolderWatchImpl& operator=(const FolderWatchImpl&) = delete;

private:
    struct NotificationCloser {
        void operator()(HANDLE handle) const { FindCloseChangeNotification(handle); }
    };
    struct HandleCloser {
        void operator()(HANDLE handle) const { CloseHandle(handle); }
    };
    struct WindowDestroyer {
        void operator()(HWND window) const { DestroyWindow(window); }
    };

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void waitForChanges();

    std::function<void()> changed_;
    std::unique_ptr<void, NotificationCloser> notification_;
    std::unique_ptr<void, HandleCloser> stop_;
    std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer> window_;
    // Set while a wake-up is on its way, so that a burst of changes queues one message.
    std::atomic<bool> posted_{false};
    // Started last, when all it uses is in place; joined before any of it goes.
    std::thread waiter_;
};

}  // namespace veltrane::gamebar::win32
