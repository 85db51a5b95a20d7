// cover_window.exe X Y SIDE LIFE_SECONDS: a game stand-in. Shows a topmost, opaque blue square
// of SIDE pixels centred on (X, Y) without taking the foreground, so that it lies above the
// overlay; when a line arrives on its standard input it takes the foreground, as a game that
// comes to the front does, and tells the system's foreground hooks. Prints "shown" and then
// "foreground" with the time since the start; ends after LIFE_SECONDS.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr UINT kTakeForeground = WM_APP + 1;
constexpr UINT_PTR kEndTimer = 2;
DWORD started = 0;

DWORD WINAPI waitForLine(void* window) {
    char line[16];
    if (std::fgets(line, sizeof line, stdin)) PostMessageW(static_cast<HWND>(window), kTakeForeground, 0, 0);
    return 0;
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kTakeForeground) {
        SetForegroundWindow(window);
        // Windows tells every EVENT_SYSTEM_FOREGROUND hook of the change ("The foreground window
        // has changed", Event Constants); Wine 8 changes the foreground without it. The stand-in
        // says it as the system would, so the overlay's hook is what answers, as on Windows.
        NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, window, OBJID_WINDOW, CHILDID_SELF);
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
    if (argc < 5) {
        std::fprintf(stderr, "usage: cover_window X Y SIDE LIFE_SECONDS\n");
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
    SetTimer(window, kEndTimer, static_cast<UINT>(std::atof(argv[4]) * 1000), nullptr);
    CloseHandle(CreateThread(nullptr, 0, waitForLine, window, 0, nullptr));
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
