// window_order.exe: the visible top-level windows above the running overlay, in the system's
// z-order, nearest to the top first, one line each: "CLASS LEFT TOP RIGHT BOTTOM". Prints
// "overlay" on a last line of its own; exit code 2 without an overlay. Under Wine without a
// window manager the X stacking can differ from this order, so a test reads both.
#include <windows.h>

#include <cstdio>

int main() {
    HWND overlay = FindWindowW(L"Veltrane_Overlay_v1", nullptr);
    if (!overlay) return 2;
    for (HWND window = GetTopWindow(nullptr); window && window != overlay; window = GetWindow(window, GW_HWNDNEXT)) {
        if (!IsWindowVisible(window)) continue;
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        RECT r{};
        GetWindowRect(window, &r);
        std::printf("%ls %ld %ld %ld %ld\n", name, r.left, r.top, r.right, r.bottom);
    }
    std::printf("overlay\n");
    return 0;
}
