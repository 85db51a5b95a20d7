#pragma once
// The helper programs' windows: a class of their own and one window of it, and the message
// loop that runs it until the window goes.
#include <windows.h>

namespace veltrane::helpers {

// Ends the message loop when the window is destroyed; everything else as Windows does it.
inline LRESULT CALLBACK quitOnDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A 1 × 1 popup at the origin of a class registered here with the procedure given, not shown;
// nullptr when the class or the window cannot be made.
inline HWND helperWindow(const wchar_t* className, WNDPROC procedure, DWORD exStyle, const wchar_t* title) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = module;
    windowClass.lpszClassName = className;
    if (!RegisterClassExW(&windowClass)) return nullptr;
    return CreateWindowExW(exStyle, className, title, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, module, nullptr);
}

inline void runMessages() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
}

}  // namespace veltrane::helpers
