// cover_window.exe X Y SIDE QUIET_SECONDS LIFE_SECONDS: a game stand-in. Shows a topmost,
// opaque blue square over (X, Y) without taking the foreground, so that it lies above the
// overlay; after QUIET_SECONDS it takes the foreground, as a game that comes to the front
// does. Prints "shown" and then "foreground" with the time since the start; ends after
// LIFE_SECONDS.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr UINT_PTR kForegroundTimer = 1;
constexpr UINT_PTR kEndTimer = 2;
DWORD started = 0;

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kForegroundTimer) {
        KillTimer(window, kForegroundTimer);
        SetForegroundWindow(window);
        std::printf("foreground %lu ms\n", GetTickCount() - started);
        std::fflush(stdout);
        return 0;
    }
    if (message == WM_TIMER && wParam == kEndTimer) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: cover_window X Y SIDE QUIET_SECONDS LIFE_SECONDS\n");
        return 64;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), side = std::atoi(argv[3]);
    started = GetTickCount();
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = module;
    windowClass.hbrBackground = CreateSolidBrush(RGB(0, 0, 200));
    windowClass.lpszClassName = L"Cover_Window";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Cover_Window", L"cover", WS_POPUP,
                                  x - side / 2, y - side / 2, side, side, nullptr, nullptr, module, nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    std::printf("shown %lu ms\n", GetTickCount() - started);
    std::fflush(stdout);
    SetTimer(window, kForegroundTimer, static_cast<UINT>(std::atof(argv[4]) * 1000), nullptr);
    SetTimer(window, kEndTimer, static_cast<UINT>(std::atof(argv[5]) * 1000), nullptr);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
