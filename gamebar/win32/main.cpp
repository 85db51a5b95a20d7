// Entry of the Win32 build of Veltrane.GameBar: the command line stands in for Game Bar's
// activation (gamebar/command_line.h), then the message loop runs the window and the timer.
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include "gamebar/command_line.h"
#include "gamebar/veltrane_app.h"
#include "gamebar/win32/win32_ui.h"

namespace {

using namespace veltrane::gamebar;

std::string utf8FromWide(const wchar_t* text) {
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string utf8(static_cast<std::size_t>(length - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::vector<std::string> commandLineArguments() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int i = 1; arguments && i < count; ++i) result.push_back(utf8FromWide(arguments[i]));
    if (arguments) LocalFree(arguments);
    return result;
}

int runMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

int run() {
    auto request = parseCommandLine(commandLineArguments());
    auto files = makeSystemFileApi();
    win32::Win32Ui ui(request.host, win32::ensureLocalFolder());
    VeltraneApp app(ui, *files);
    if (request.kind == LaunchRequest::Kind::Launch)
        app.onLaunched();
    else
        app.onActivated(request.args);
    // An activation that showed nothing (another widget, a repeat, a file) ends the process.
    if (!ui.windowShown()) return 0;
    return runMessageLoop();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    HRESULT initialized = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(initialized)) return initialized;
    // Physical pixels everywhere, so that one frame pixel is one screen pixel.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    int exitCode = 0;
    try {
        exitCode = run();
    } catch (const PlatformError& error) {
        exitCode = error.code();
    }
    CoUninitialize();
    return exitCode;
}
