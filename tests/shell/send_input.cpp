// send_input.exe STEP...: presses and releases mouse buttons and keys through SendInput, as a
// player's mouse and keyboard do. Steps: "down:right", "up:x1" (left, right, middle, x1, x2: the
// mouse's own keys, before any swap), "kdown:0x11", "kup:0x77" (a virtual-key code), "swap:on"
// or "swap:off" (the system's left-handed button swap, as Settings switches it), or a pause in
// milliseconds.
// Prints the time of each step as QueryPerformanceCounter microseconds, one line each; a step
// that fails prints "failed STEP: error N" (GetLastError) and ends the run with exit code 1.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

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

// SendInput gives 0 and an error code when the input could not be queued. (Windows documents
// that input blocked by UIPI gives no sign in either; Wine has no UIPI.)
bool send(const char* step, INPUT& input) {
    SetLastError(0);
    if (SendInput(1, &input, sizeof input) == 1) return true;
    std::printf("failed %s: error %lu\n", step, GetLastError());
    std::fflush(stdout);
    return false;
}

// SendInput queues into the input desktop. The helper's thread must be on that desktop, and
// under Wine the desktop window (explorer's, which GetDesktopWindow starts and waits for) must
// be up; said here with the reason rather than seen later as input that went nowhere.
bool desktopReady() {
    wchar_t own[64] = {}, input[64] = {};
    HDESK thread = GetThreadDesktop(GetCurrentThreadId());
    if (!thread || !GetUserObjectInformationW(thread, UOI_NAME, own, sizeof own, nullptr)) {
        std::printf("failed: no desktop for this thread: error %lu\n", GetLastError());
        return false;
    }
    HDESK current = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
    const bool named = current && GetUserObjectInformationW(current, UOI_NAME, input, sizeof input, nullptr);
    const DWORD error = GetLastError();
    if (current) CloseDesktop(current);
    if (!named) {
        std::printf("failed: no input desktop: error %lu\n", error);
        return false;
    }
    if (std::wcscmp(own, input) != 0) {
        std::printf("failed: on desktop %ls, input goes to %ls\n", own, input);
        return false;
    }
    if (!GetDesktopWindow()) {
        std::printf("failed: no desktop window on %ls: error %lu\n", own, GetLastError());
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
    if (!desktopReady()) return 1;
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
            if (!send(step, input)) return 1;
            std::printf("%s %lld\n", step, microseconds());
            std::fflush(stdout);
        } else if (down || !std::strncmp(step, "up:", 3)) {
            INPUT input;
            if (!button(step + (down ? 5 : 3), down, input)) return 64;
            if (!send(step, input)) return 1;
            std::printf("%s %lld\n", step, microseconds());
            std::fflush(stdout);
        } else if (!std::strncmp(step, "swap:", 5)) {
            const BOOL on = !std::strcmp(step + 5, "on");
            if (!SystemParametersInfoW(SPI_SETMOUSEBUTTONSWAP, on, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE)) {
                std::printf("failed %s: error %lu\n", step, GetLastError());
                return 1;
            }
            if ((GetSystemMetrics(SM_SWAPBUTTON) != 0) != (on != 0)) {
                std::printf("failed %s: SM_SWAPBUTTON unchanged\n", step);
                return 1;
            }
        } else {
            Sleep(static_cast<DWORD>(std::atoi(step)));
        }
    }
    return 0;
}
