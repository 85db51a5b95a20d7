// aim_latency.exe PRESSES BUTTON [release]: measures how soon the overlay window hides after
// the aiming button changes (BUTTON "right", "x1", or "shift": the left Shift key). For each press: wait until the overlay shows, press the button
// with SendInput, time until the window is hidden, release. With "release" (for the option
// "show only while held"): press, wait until the overlay shows, release and time until it is
// hidden. Prints one line per press with the milliseconds ("-1" when it never hid in 1 s).
// A press SendInput did not queue ends the run with "failed: error N" (GetLastError) and exit
// code 5: counted as "never hid", it would blame the program for the helper's fault.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

bool shiftKey = false;  // the input is the left Shift key, not a mouse button

bool send(DWORD flags, DWORD data) {
    INPUT input{};
    if (shiftKey) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = VK_LSHIFT;
        input.ki.dwFlags = (flags == MOUSEEVENTF_RIGHTUP) ? KEYEVENTF_KEYUP : 0;
    } else {
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        input.mi.mouseData = data;
    }
    SetLastError(0);
    if (SendInput(1, &input, sizeof input) == 1) return true;
    std::printf("failed: error %lu\n", GetLastError());
    std::fflush(stdout);
    return false;
}

// Waits until the window's visibility is `visible`; the milliseconds it took, or -1.
double waitVisible(HWND window, bool visible, double limitMs) {
    const double start = now();
    while (now() - start < limitMs) {
        if ((IsWindowVisible(window) != FALSE) == visible) return now() - start;
        Sleep(0);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int presses = argc > 1 ? std::atoi(argv[1]) : 50;
    const bool x1 = argc > 2 && !std::strcmp(argv[2], "x1");
    shiftKey = argc > 2 && !std::strcmp(argv[2], "shift");
    const DWORD down = x1 ? MOUSEEVENTF_XDOWN : MOUSEEVENTF_RIGHTDOWN;
    const DWORD up = x1 ? MOUSEEVENTF_XUP : MOUSEEVENTF_RIGHTUP;
    const DWORD data = x1 ? XBUTTON1 : 0;
    const bool onRelease = argc > 3 && !std::strcmp(argv[3], "release");
    HWND window = FindWindowW(L"Veltrane_Overlay_v1", nullptr);
    if (!window) return 2;
    for (int i = 0; i < presses; ++i) {
        if (onRelease) {
            if (waitVisible(window, false, 2000) < 0) return 3;
            if (!send(down, data)) return 5;
            if (waitVisible(window, true, 2000) < 0) return 4;
        } else if (waitVisible(window, true, 2000) < 0) {
            return 3;
        }
        Sleep(30 + (i * 37) % 70);  // changes out of step with the poller
        const double changed = now();
        if (!send(onRelease ? up : down, data)) return 5;
        const bool hid = waitVisible(window, false, 1000) >= 0;
        std::printf("%.3f\n", hid ? now() - changed : -1.0);
        std::fflush(stdout);
        if (!onRelease && !send(up, data)) return 5;
    }
    return 0;
}
