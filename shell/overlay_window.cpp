#include "shell/overlay_window.h"

#include "shell/messages.h"
#include "shell/wnd_proc.h"

namespace veltrane {

static_assert(sizeof(WNDCLASSEXW) == 80);

namespace {
// Topmost, click-through, no taskbar button, per-pixel alpha, never activated.
constexpr DWORD kOverlayExStyle = WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_LAYERED |
                                  WS_EX_NOACTIVATE;
static_assert(kOverlayExStyle == 0x080800A8);
}  // namespace

HICON loadProgramIcon(HINSTANCE module) {
    if (HICON icon = LoadIconW(module, MAKEINTRESOURCEW(1))) return icon;
    return LoadIconW(nullptr, IDI_APPLICATION);
}

bool registerOverlayClass(HINSTANCE module, HICON icon) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = wndProc;
    windowClass.hInstance = module;
    windowClass.hIcon = icon;
    windowClass.hIconSm = icon;
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass) != 0;
}

HWND createOverlayWindow(HINSTANCE module) {
    // WS_POPUP alone: no frame, and hidden until the first frame is composed.
    return CreateWindowExW(kOverlayExStyle, kWindowClass, L"Велтрейн", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                           module, nullptr);
}

}  // namespace veltrane
