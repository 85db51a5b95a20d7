// cover_window.exe X Y SIDE LIFE_SECONDS: a game stand-in. Makes a topmost, opaque blue square
// of SIDE pixels centred on (X, Y) and then follows the lines of its standard input:
//   show  shows it without taking the foreground, so that it lies above the overlay;
//   go    takes the foreground, as a game that comes to the front does;
//   top   puts itself at the top of the topmost band again while it keeps the foreground, as
//         a game that re-asserts HWND_TOPMOST does.
// Windows tells WinEvent hooks of each of these (EVENT_OBJECT_SHOW, EVENT_SYSTEM_FOREGROUND,
// EVENT_OBJECT_REORDER for every change of a window's place in the z-order, whoever made it);
// Wine 8 tells of none. The stand-in says them as the system would, so the overlay's hooks are
// what answers, as on Windows: EVENT_OBJECT_REORDER from its window procedure, for every
// z-order change Wine makes to it, its own or the system's. Prints each command's name once
// done (with the time since the start); ends after LIFE_SECONDS.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT kCommand = WM_APP + 1;  // wParam: 1 show, 2 go, 3 top
constexpr UINT_PTR kEndTimer = 2;
DWORD started = 0;

DWORD WINAPI readCommands(void* window) {
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {
        const WPARAM command = std::strncmp(line, "show", 4) == 0 ? 1
                               : std::strncmp(line, "go", 2) == 0  ? 2
                               : std::strncmp(line, "top", 3) == 0 ? 3
                                                                   : 0;
        if (command) PostMessageW(static_cast<HWND>(window), kCommand, command, 0);
    }
    return 0;
}

void done(const char* name) {
    std::printf("%s %lu ms\n", name, GetTickCount() - started);
    std::fflush(stdout);
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCommand) {
        if (wParam == 1) {
            ShowWindow(window, SW_SHOWNOACTIVATE);
            UpdateWindow(window);
            NotifyWinEvent(EVENT_OBJECT_SHOW, window, OBJID_WINDOW, CHILDID_SELF);
            done("show");
        } else if (wParam == 2) {
            SetForegroundWindow(window);
            NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, window, OBJID_WINDOW, CHILDID_SELF);
            done("go");
        } else if (wParam == 3) {
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            done("top");
        }
        return 0;
    }
    if (message == WM_WINDOWPOSCHANGED && !(reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_NOZORDER))
        NotifyWinEvent(EVENT_OBJECT_REORDER, GetDesktopWindow(), OBJID_CLIENT, CHILDID_SELF);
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
    SetTimer(window, kEndTimer, static_cast<UINT>(std::atof(argv[4]) * 1000), nullptr);
    CloseHandle(CreateThread(nullptr, 0, readCommands, window, 0, nullptr));
    done("made");
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
