// busy_tray.exe: a notification area that is not ready yet, as at logon while Explorer starts.
// Wine's Shell_NotifyIcon hands every request to the first window of the class "Shell_TrayWnd"
// (as Windows' does to Explorer's) and fails when that window answers FALSE; this one is made
// above Wine's own and answers every request so. When a line arrives on its standard input
// the window goes and the real tray answers again; no "TaskbarCreated" is broadcast, as none is
// when Explorer's taskbar was there all along. Prints "ready", then "gone".
#include <windows.h>

#include <cstdio>

#include "helper_window.h"

namespace {

constexpr UINT kGo = WM_APP + 1;

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) return FALSE;
    if (message == kGo) {
        DestroyWindow(window);
        std::printf("gone\n");
        std::fflush(stdout);
        return 0;
    }
    return veltrane::helpers::quitOnDestroy(window, message, wParam, lParam);
}

DWORD WINAPI waitForLine(void* window) {
    char line[16];
    if (std::fgets(line, sizeof line, stdin)) PostMessageW(static_cast<HWND>(window), kGo, 0, 0);
    return 0;
}

}  // namespace

int main() {
    HWND window = veltrane::helpers::helperWindow(L"Shell_TrayWnd", procedure, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"");
    if (!window || FindWindowExW(nullptr, nullptr, L"Shell_TrayWnd", nullptr) != window) return 2;
    CloseHandle(CreateThread(nullptr, 0, waitForLine, window, 0, nullptr));
    std::printf("ready\n");
    std::fflush(stdout);
    veltrane::helpers::runMessages();
    return 0;
}
