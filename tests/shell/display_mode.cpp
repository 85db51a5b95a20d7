// display_mode.exe WIDTH HEIGHT: changes the resolution of the primary display, as the user
// does in the system settings; the system then sends WM_DISPLAYCHANGE to every top-level
// window. Under Wine this needs a virtual desktop (explorer /desktop=NAME,WxH), whose size is
// the display's. Exit code 1 when the system refuses the mode.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: display_mode WIDTH HEIGHT\n");
        return 64;
    }
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(std::atoi(argv[1]));
    mode.dmPelsHeight = static_cast<DWORD>(std::atoi(argv[2]));
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    const LONG result = ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr);
    std::printf("ChangeDisplaySettingsExW %ld, now %d x %d\n", result, GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYSCREEN));
    return result == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
}
