// post_message.exe MESSAGE [WPARAM [LPARAM]]: posts a message to the running overlay window, as
// the hotkeys, the tray icon, the system and a second launch do. MESSAGE is a number (0x8003)
// or the name of a registered message (TaskbarCreated). Exit code 2 when there is no overlay
// window.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: post_message MESSAGE [WPARAM [LPARAM]]\n");
        return 64;
    }
    UINT message = 0;
    if (std::isdigit(static_cast<unsigned char>(argv[1][0]))) {
        message = static_cast<UINT>(std::strtoul(argv[1], nullptr, 0));
    } else {
        const std::string name = argv[1];
        message = RegisterWindowMessageW(std::wstring(name.begin(), name.end()).c_str());
    }
    const WPARAM wParam = argc > 2 ? static_cast<WPARAM>(std::strtoull(argv[2], nullptr, 0)) : 0;
    const LPARAM lParam = argc > 3 ? static_cast<LPARAM>(std::strtoll(argv[3], nullptr, 0)) : 0;
    HWND window = FindWindowW(L"Veltrane_Overlay_v1", nullptr);
    if (!window) return 2;
    return PostMessageW(window, message, wParam, lParam) ? 0 : 1;
}
