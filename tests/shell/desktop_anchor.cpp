// desktop_anchor.exe: keeps the Wine desktop open for as long as it runs, unseen. The Wine
// server closes a desktop one second after the last program with a thread on it ends (its
// server/winstation.c, remove_desktop_user and close_desktop_timeout), and takes the name away
// first, so a program started within that second finds no desktop. A thread of this program
// stays on the desktop with a window that is never shown, so that second never comes.
// Prints "ready" once its window exists (the desktop with it), and ends with exit code 0 when
// its standard input ends.
#include <windows.h>

#include <cstdio>

#include "helper_window.h"

namespace {

// Reads standard input to its end, then closes the window: the caller's way to end the run.
DWORD WINAPI watchInput(void* window) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[64];
    DWORD read = 0;
    while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    }
    PostMessageW(static_cast<HWND>(window), WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace

int main() {
    // A top-level window, not a message-only one: making it makes Wine start the desktop's own
    // window (explorer) and wait for it, so "ready" means the desktop is there.
    HWND window = veltrane::helpers::helperWindow(L"Desktop_Anchor", veltrane::helpers::quitOnDestroy,
                                                  WS_EX_TOOLWINDOW, L"desktop anchor");
    if (!window) {
        std::printf("failed to make the window: error %lu\n", GetLastError());
        return 1;
    }
    HANDLE watcher = CreateThread(nullptr, 0, watchInput, window, 0, nullptr);
    if (!watcher) {
        std::printf("failed CreateThread: error %lu\n", GetLastError());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    veltrane::helpers::runMessages();
    WaitForSingleObject(watcher, INFINITE);
    CloseHandle(watcher);
    return 0;
}
