// tray_icon.exe probe|delete|menu: the running overlay's notification-area icon (id 1) and
// its menu seen from outside. "probe" prints "present" or "absent" (the shell answers a
// no-op modify only for an icon it holds); "delete" removes the icon, as a restarted taskbar
// that has not yet been told forgets it; "menu" prints the screen rectangle of the open popup
// menu as "X Y WIDTH HEIGHT", or nothing. Exit code 2 without an overlay.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

// The first visible window of the system's popup-menu class; hidden ones may lie above it.
BOOL CALLBACK findMenu(HWND window, LPARAM found) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wcscmp(className, L"#32768") != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "menu") == 0) {
        HWND menu = nullptr;
        EnumWindows(findMenu, reinterpret_cast<LPARAM>(&menu));
        RECT r{};
        if (menu && GetWindowRect(menu, &r))
            std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        return 0;
    }
    HWND window = FindWindowW(L"Veltrane_Overlay_v1", nullptr);
    if (!window) return 2;
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = 1;
    if (argc > 1 && std::strcmp(argv[1], "delete") == 0) return Shell_NotifyIconW(NIM_DELETE, &icon) ? 0 : 1;
    std::printf("%s\n", Shell_NotifyIconW(NIM_MODIFY, &icon) ? "present" : "absent");
    return 0;
}
