#include "gamebar/win32/folder_watch.h"

namespace veltrane::gamebar::win32 {

namespace {

constexpr wchar_t kClassName[] = L"VeltraneGameBarFolderWatch";
constexpr UINT kChangedMessage = WM_APP + 7;
// The writer's temporary file being created and written wakes the widget too: each such
// wake-up costs one look at the frame file's stamp, and the rename that follows is the one
// that shows the new frame.
constexpr DWORD kChangesWatched = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;

HResult lastResult() { return resultFromSystemError(GetLastError()); }

void registerClass(WNDPROC procedure) {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass)) throw PlatformError(lastResult());
    registered = true;
}

}  // namespace

FolderWatchImpl::FolderWatchImpl(const std::filesystem::path& folder, std::function<void()> changed)
    : changed_(std::move(changed)) {
    HANDLE notification = FindFirstChangeNotificationW(folder.c_str(), FALSE, kChangesWatched);
    if (notification == INVALID_HANDLE_VALUE) throw PlatformError(lastResult());
    notification_.reset(notification);
    stop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stop_) throw PlatformError(lastResult());
    registerClass(&FolderWatchImpl::procedure);
    // A message-only window: posted messages reach it also inside the modal loop of a drag.
    window_.reset(CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    if (!window_) throw PlatformError(lastResult());
    SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    waiter_ = std::thread([this] { waitForChanges(); });
}

FolderWatchImpl::~FolderWatchImpl() {
    SetEvent(stop_.get());
    waiter_.join();
    // A wake-up still queued finds no watch behind the window.
    SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
}

void FolderWatchImpl::waitForChanges() {
    HANDLE handles[] = {stop_.get(), notification_.get()};
    while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        // Armed again before the UI thread looks. Windows documents that a change made
        // between the signal and FindNextChangeNotification is recorded and signals at once;
        // Wine 8 drops it. With the look after the re-arm, no change is missed either way:
        // one made before the re-arm is seen by the look, one after it signals again.
        bool armed = FindNextChangeNotification(notification_.get()) != 0;
        if (!posted_.exchange(true) && !PostMessageW(window_.get(), kChangedMessage, 0, 0)) posted_ = false;
        // Without the notification, the timer's poll alone carries on.
        if (!armed) return;
    }
}

LRESULT CALLBACK FolderWatchImpl::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kChangedMessage) return DefWindowProcW(window, message, wParam, lParam);
    auto* self = reinterpret_cast<FolderWatchImpl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return 0;
    self->posted_ = false;
    // The handler may end this watch; it runs from a copy.
    auto handler = self->changed_;
    handler();
    return 0;
}

}  // namespace veltrane::gamebar::win32
