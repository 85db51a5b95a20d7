// hold_instance.exe SECONDS: stands in for a copy of Veltrane that runs as administrator, as a
// copy that is not sees it. It holds the session's instance mutex with a DACL that grants no
// one any access (an elevated token's default DACL grants a copy that is not elevated none, so
// its CreateMutexW is refused with ERROR_ACCESS_DENIED), shows no window at first, and makes
// one of the overlay's class when a line "window" arrives on its standard input. It prints
// "ready", then "window", then one line per message a second start posts to it
// ("open-editor", "action N"); it ends after SECONDS.
#include <windows.h>
#include <sddl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT kMakeWindow = WM_APP + 100;

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == 0x8004) {
        std::printf("open-editor\n");
        std::fflush(stdout);
        return 0;
    }
    if (message == 0x8002) {
        std::printf("action %llu\n", static_cast<unsigned long long>(wParam));
        std::fflush(stdout);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

DWORD WINAPI readLines(void* thread) {
    char line[16];
    while (std::fgets(line, sizeof line, stdin))
        if (std::strncmp(line, "window", 6) == 0)
            PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(thread)), kMakeWindow, 0, 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const UINT seconds = argc > 1 ? static_cast<UINT>(std::atoi(argv[1])) : 30;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:", SDDL_REVISION_1, &descriptor, nullptr)) return 1;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    HANDLE mutex = CreateMutexW(&attributes, FALSE, L"Local\\VeltraneOverlay.v1");
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return 2;
    // The proof that the stand-in is what it claims: a second opening with full access fails.
    HANDLE again = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, L"Local\\VeltraneOverlay.v1");
    if (again) return 3;
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = module;
    windowClass.lpszClassName = L"Veltrane_Overlay_v1";
    RegisterClassExW(&windowClass);
    MSG message{};
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before the reader posts
    CloseHandle(CreateThread(nullptr, 0, readLines, reinterpret_cast<void*>(static_cast<UINT_PTR>(GetCurrentThreadId())),
                             0, nullptr));
    std::printf("ready\n");
    std::fflush(stdout);
    SetTimer(nullptr, 0, seconds * 1000, nullptr);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER) break;
        if (message.message == kMakeWindow) {
            CreateWindowExW(WS_EX_TOOLWINDOW, L"Veltrane_Overlay_v1", L"Велтрейн", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                            module, nullptr);
            std::printf("window\n");
            std::fflush(stdout);
        }
        DispatchMessageW(&message);
    }
    CloseHandle(mutex);
    LocalFree(descriptor);
    return 0;
}
