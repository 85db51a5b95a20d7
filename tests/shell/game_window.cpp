// game_window.exe SECONDS: a stand-in game. Shows an ordinary titled window, brings it to the
// foreground, and closes after SECONDS. Prints "front" once its window is in the foreground.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const UINT seconds = argc > 1 ? static_cast<UINT>(std::atoi(argv[1])) : 30;
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = module;
    windowClass.lpszClassName = L"VeltraneTestGame";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"VeltraneTestGame", L"Test game", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                  200, 150, nullptr, nullptr, module, nullptr);
    if (!window) return 1;
    SetForegroundWindow(window);
    const ULONGLONG end = GetTickCount64() + seconds * 1000ULL;
    bool reported = false;
    while (GetTickCount64() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        if (!reported && GetForegroundWindow() == window) {
            std::printf("front\n");
            std::fflush(stdout);
            reported = true;
        }
        Sleep(20);
    }
    DestroyWindow(window);
    return 0;
}
