// Veltrane: the crosshair overlay's tray program. Start-up wires the pieces together in a
// fixed order; every clean-up registered on the way runs in reverse on every way out.
#include <windows.h>

#include <string>
#include <vector>

#include "desktop/cleanup_stack.h"
#include "desktop/player_logic.h"
#include "desktop/start_up.h"
#include "model/files.h"
#include "server/serve.h"
#include "shell/autostart.h"
#include "shell/displays.h"
#include "shell/editor_listener.h"
#include "shell/fault.h"
#include "shell/foreground.h"
#include "shell/local_app_data.h"
#include "shell/message_filter.h"
#include "shell/messages.h"
#include "shell/overlay_window.h"
#include "shell/programs.h"
#include "shell/refresh.h"
#include "shell/shell.h"
#include "shell/shell_paths.h"
#include "shell/single_instance.h"
#include "shell/texts.h"
#include "shell/tray_icon.h"
#include "shell/win32/text.h"
#include "shell/wnd_proc.h"

namespace veltrane {
namespace {

// A fatal start-up failure ends with this code, so scripts can tell it from a normal exit.
constexpr int kFailedStart = 1;

// A start-up that fails after the window exists takes the window down before its message
// box: WM_DESTROY removes the tray icon and releases the hotkeys, and without the window a
// tray click cannot reach this process and a second launch cannot hand over to it (it
// waits and says "Редактор уже запускается." instead). The instance mutex stays until the
// box is closed.
void closeWindow() {
    HWND window = shell().window;
    if (!window || !IsWindow(window)) return;
    DestroyWindow(window);
    // WM_DESTROY posted WM_QUIT; left in the queue, it would end the message box at once.
    MSG quit{};
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

int fail(std::string_view text) {
    closeWindow();
    win32::failure(text);
    return kFailedStart;
}

// An exception from start-up's own steps (outside the window procedure) ends the start like
// any other fatal error; the clean-ups registered so far still run.
int failWithFault() noexcept {
    try {
        return fail(faultText(std::current_exception()));
    } catch (...) {
        closeWindow();
        return kFailedStart;
    }
}

void runMessageLoop() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int run(CleanupStack& cleanups) {
    Shell& s = shell();
    App& app = s.app;

    Result<InstanceMutex> instance = openInstanceMutex();
    if (!instance) return fail(instance.error->text);
    cleanups.push([mutex = std::make_shared<win32::UniqueHandle>(std::move(instance.value.handle))] { mutex->reset(); });
    // Started by the Run value: no editor, and nothing at all when a copy already runs.
    const std::vector<std::string> arguments = commandLineArguments();
    const bool autostarted = startedByRun(arguments);
    // A start with an action (a shortcut's "Veltrane.exe --toggle") hands it to the running copy,
    // or runs it once started, without opening the editor.
    const std::optional<Action> action = commandLineAction(arguments);
    if (instance.value.alreadyRunning) {
        const BesideRunning beside = startBesideRunningCopy(action, autostarted, selfElevated());
        if (!beside.failure.empty()) return fail(beside.failure);
        if (!beside.carryOn) return 0;
    }

    Result<std::filesystem::path> cache = localAppData();
    if (!cache) return fail(cache.error->text);
    const ShellPaths paths = shellPaths(cache.value);
    s.framePath = paths.frame;
    // On the way out nobody is left to tell about a frame file that stays; a later start
    // replaces it.
    cleanups.push([&s] { static_cast<void>(removeFile(s.framePath)); });
    if (const Status failed = loadFiles(app, paths.state, paths.state.parent_path() / "settings.json"))
        return fail(failed->text);
    app.player.host = s.host.playerHost();

    HINSTANCE module = GetModuleHandleW(nullptr);
    HICON icon = loadProgramIcon(module);
    if (!registerOverlayClass(module, icon)) return fail(texts::kClassFailed);
    s.window = createOverlayWindow(module);
    if (!s.window) return fail(texts::kWindowFailed);
    s.host.attach(s.window);

    app.send = send;
    s.desktop.displaysRead(monitors());

    guarded([&s] { s.desktop.applySettings(); });  // the hotkeys; their warnings go to the editor
    // Registered before the first add: a taskbar that (re)starts in between is then heard.
    s.taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    if (s.host.elevated()) letThroughFromBelow(s.window, s.taskbarCreated);
    s.trayImage = loadTrayIcon(module);
    s.trayIcon = makeTrayIcon(s.window, s.trayImage ? s.trayImage.get() : icon);
    showTrayIcon();

    Result<Serving> serving = serveOnDemand(app);
    if (!serving) return fail(serving.error->text);
    cleanups.push(std::move(serving.value.stop));
    startServiceOnFirstConnection(serving.value.listener, std::move(serving.value.begin));

    guarded(refresh);
    followForeground();
    if (action) guarded([&s, &action] { s.desktop.run(*action); });
    else if (!autostarted) guarded([&s] { s.desktop.openEditor(); });
    runMessageLoop();
    return 0;
}

}  // namespace
}  // namespace veltrane

int main() {
    int exitCode = 0;
    {
        veltrane::CleanupStack cleanups;
        try {
            exitCode = veltrane::run(cleanups);
        } catch (...) {
            exitCode = veltrane::failWithFault();
        }
    }
    return exitCode;
}
