// post_message.exe MESSAGE [WPARAM]: posts a message to the running overlay window, as the
// hotkeys and a second launch do. Exit code 2 when there is no overlay window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: post_message MESSAGE [WPARAM]\n");
        return 64;
    }
    const UINT message = static_cast<UINT>(std::strtoul(argv[1], nullptr, 0));
    const WPARAM wParam = argc > 2 ? static_cast<WPARAM>(std::strtoull(argv[2], nullptr, 0)) : 0;
    HWND window = FindWindowW(L"Veltrane_Overlay_v1", nullptr);
    if (!window) return 2;
    return PostMessageW(window, message, wParam, 0) ? 0 : 1;
}
