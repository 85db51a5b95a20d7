// empty_window.exe: the smallest Win32 program that shows a layered 64 × 64 square at the
// centre of the primary monitor and runs a message loop, with no timer: an idle program that
// nothing wakes. The measuring baseline for Veltrane.exe's start-up time, idle CPU and memory
// under Wine.
#include <windows.h>

#include "helper_window.h"

int main() {
    HWND window = veltrane::helpers::helperWindow(
        L"Empty_Baseline", veltrane::helpers::quitOnDestroy,
        WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, L"empty");
    if (!window) return 1;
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
    veltrane::helpers::runMessages();
    return 0;
}
