// empty_window.exe: the smallest Win32 program that shows a layered 64 × 64 square at the
// centre of the primary monitor and runs a message loop, with no timer: an idle program that
// nothing wakes. The measuring baseline for Veltrane.exe's start-up time, idle CPU and memory
// under Wine.
#include <windows.h>

#include <cstring>

namespace {

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main() {
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = module;
    windowClass.lpszClassName = L"Empty_Baseline";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT,
                                  L"Empty_Baseline", L"empty", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, module,
                                  nullptr);
    constexpr int kSide = 64;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    auto* pixels = static_cast<unsigned*>(bits);
    for (int i = 0; i < kSide * kSide; ++i) pixels[i] = 0xFFFF00FF;  // opaque magenta
    POINT destination{GetSystemMetrics(SM_CXSCREEN) / 2 - kSide / 2, GetSystemMetrics(SM_CYSCREEN) / 2 - kSide / 2};
    SIZE size{kSide, kSide};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(window, screen, &destination, &size, memory, &source, 0, &blend, ULW_ALPHA);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
