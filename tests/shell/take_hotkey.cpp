// take_hotkey.exe MODIFIERS KEY SECONDS: tries to register a hotkey for itself, as another
// program would. Prints "held" and keeps it for SECONDS, or "busy" (exit code 1) when some
// program already holds it. SECONDS 0 lets it go at once.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) return 64;
    const UINT modifiers = static_cast<UINT>(std::strtoul(argv[1], nullptr, 0));
    const UINT key = static_cast<UINT>(std::strtoul(argv[2], nullptr, 0));
    if (!RegisterHotKey(nullptr, 1, modifiers | MOD_NOREPEAT, key)) {
        std::printf("busy\n");
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::atoi(argv[3])) * 1000);
    UnregisterHotKey(nullptr, 1);
    return 0;
}
