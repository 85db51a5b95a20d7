// refresh_cost.exe [ROUNDS]: times the shell's real refresh on a layered window under the
// current Windows (or Wine): a refresh that changes nothing (premultiply + UpdateLayeredWindow
// of the cached frame) and one that re-renders the factory profile "Вектор" first.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "shell/displays.h"
#include "shell/refresh.h"
#include "shell/shell.h"

namespace {

double millisecondsPerRound(int rounds, const std::function<void(int)>& body) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) body(i);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count() / rounds;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace veltrane;
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = module;
    windowClass.lpszClassName = L"Refresh_Cost";
    RegisterClassExW(&windowClass);
    Shell& s = shell();
    s.window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_LAYERED, L"Refresh_Cost",
                               L"cost", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, module, nullptr);
    s.framePath = std::filesystem::temp_directory_path() / "refresh-cost-absent" / "reticle.bin";
    s.app.state = defaults();
    s.app.state.Active = 1;  // "Вектор"
    s.desktop.displaysRead(monitors());
    refresh();
    if (!s.app.drawError.empty()) {
        std::printf("refresh failed: %s\n", s.app.drawError.c_str());
        return 1;
    }
    const double unchanged = millisecondsPerRound(rounds, [](int) { refresh(); });
    // The name is not drawn, but any field change makes the cycle render again.
    const double rerender = millisecondsPerRound(rounds, [&](int i) {
        s.app.state.Profiles[1].Name = i % 2 ? "Вектор" : "Вектор ";
        refresh();
    });
    std::printf("refresh without change: %.3f ms\nrefresh with re-render of Вектор: %.3f ms\n", unchanged, rerender);
    DestroyWindow(s.window);
    return 0;
}
