// send_input.exe STEP...: presses and releases mouse buttons and keys through SendInput, as a
// player's mouse and keyboard do. Steps: "down:right", "up:x1" (left, right, middle, x1, x2: the
// mouse's own keys, before any swap), "kdown:0x11", "kup:0x77" (a virtual-key code), "swap:on"
// or "swap:off" (the system's left-handed button swap, as Settings switches it), or a pause in
// milliseconds.
// Prints the time of each step as QueryPerformanceCounter microseconds, one line each.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool button(const char* name, bool down, INPUT& input) {
    input = {};
    input.type = INPUT_MOUSE;
    if (!std::strcmp(name, "left")) input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    else if (!std::strcmp(name, "right")) input.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    else if (!std::strcmp(name, "middle")) input.mi.dwFlags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
    else if (!std::strcmp(name, "x1") || !std::strcmp(name, "x2")) {
        input.mi.dwFlags = down ? MOUSEEVENTF_XDOWN : MOUSEEVENTF_XUP;
        input.mi.mouseData = name[1] == '1' ? XBUTTON1 : XBUTTON2;
    } else {
        return false;
    }
    return true;
}

long long microseconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return now.QuadPart * 1000000 / frequency.QuadPart;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* step = argv[i];
        const bool down = !std::strncmp(step, "down:", 5);
        const bool keyDown = !std::strncmp(step, "kdown:", 6);
        if (keyDown || !std::strncmp(step, "kup:", 4)) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = static_cast<WORD>(std::strtoul(step + (keyDown ? 6 : 4), nullptr, 0));
            input.ki.dwFlags = keyDown ? 0 : KEYEVENTF_KEYUP;
            if (input.ki.wVk == 0) return 64;
            if (SendInput(1, &input, sizeof input) != 1) return 1;
            std::printf("%s %lld\n", step, microseconds());
            std::fflush(stdout);
        } else if (down || !std::strncmp(step, "up:", 3)) {
            INPUT input;
            if (!button(step + (down ? 5 : 3), down, input)) return 64;
            if (SendInput(1, &input, sizeof input) != 1) return 1;
            std::printf("%s %lld\n", step, microseconds());
            std::fflush(stdout);
        } else if (!std::strncmp(step, "swap:", 5)) {
            const BOOL on = !std::strcmp(step + 5, "on");
            if (!SystemParametersInfoW(SPI_SETMOUSEBUTTONSWAP, on, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE))
                return 1;
            if ((GetSystemMetrics(SM_SWAPBUTTON) != 0) != (on != 0)) return 1;
        } else {
            Sleep(static_cast<DWORD>(std::atoi(step)));
        }
    }
    return 0;
}
