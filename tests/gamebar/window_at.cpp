// window_at.exe X Y: prints the class name of the top-level window that a click at the
// screen point (X, Y) would reach, as WindowFromPoint finds it (windows that let clicks
// through are passed over). Exit code 2 when no window is there.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_at X Y\n");
        return 64;
    }
    POINT point{std::atoi(argv[1]), std::atoi(argv[2])};
    HWND window = WindowFromPoint(point);
    if (!window) return 2;
    HWND root = GetAncestor(window, GA_ROOT);
    wchar_t name[256] = {};
    if (!GetClassNameW(root ? root : window, name, 256)) return 1;
    std::printf("%ls\n", name);
    return 0;
}
