// hold_hotkey.exe SECONDS: takes Ctrl+Alt+F8 for itself and keeps it, so that another
// program's registration of the same hotkey fails. Prints "held" once it has the key.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const DWORD seconds = argc > 1 ? static_cast<DWORD>(std::atoi(argv[1])) : 30;
    if (!RegisterHotKey(nullptr, 1, MOD_ALT | MOD_CONTROL | MOD_NOREPEAT, VK_F8)) {
        std::printf("busy %lu\n", GetLastError());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(seconds * 1000);
    UnregisterHotKey(nullptr, 1);
    return 0;
}
