#pragma once
// The Windows program's side of the desktop program (desktop/host.h): the layered window, the
// widget's frame file and the renderer, RegisterHotKey, the aiming poller (a physical
// button, a key, an XInput controller), the foreground program, window messages and timers, message boxes and the browser.
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/host.h"
#include "server/player_settings.h"
#include "shell/aim_access.h"
#include "shell/aim_poller.h"
#include "shell/hotkeys.h"

namespace veltrane {

struct Shell;

class WindowsHost final : public DesktopHost {
public:
    explicit WindowsHost(Shell& shell);
    ~WindowsHost();

    RefreshOutput& output() override;
    HotkeyRegistry& hotkeys() override { return hotkeys_; }
    std::string pollAim(const std::optional<AimInput>& input) override;
    std::string activeProgram() override;
    bool post(std::string_view word) override;
    void watchPrograms(bool on) override;
    void refreshAfter(std::optional<std::chrono::milliseconds> after) override;
    bool showFailure(const std::string& text, const std::string& details) override;
    [[nodiscard]] Status openBrowser(const std::string& url) override;
    void exit() override;

    // The window is made: hotkeys and timers go to it from now on.
    void attach(HWND window);
    // This process runs as administrator (known once attached).
    bool elevated() const { return elevated_; }
    // The platform operations the editor service reaches: the Run value, the programs with
    // visible windows, the hotkey move.
    PlayerHost playerHost();
    // The look timer: whether an elevated game keeps the aiming button from the poller, then
    // the game rules' look at the foreground program.
    void lookTick();
    // A kAimMessage of the poller, handed to the desktop program unless its poll ended since.
    void aimReport(WPARAM wParam, LPARAM lParam);
    // The player swapped the mouse buttons (or swapped them back): the other physical button.
    void buttonsSwapped();

private:
    void lookAtAccess(HWND foreground);
    // The poller's reading of the input, and when it is due.
    struct AimReading {
        AimPoller::Read read;
        AimPoller::Due due;
    };
    Result<AimReading> aimRead(const AimInput& input);
    void updateLookTimer();

    Shell& shell_;
    std::unique_ptr<RefreshOutput> output_;
    SystemHotkeys hotkeys_{nullptr};
    AimPoller aim_;
    unsigned aimPoll_ = 0;    // the number of the aiming poll that runs or ran last
    bool keyPolled_ = false;  // GetAsyncKeyState is polled (a button or a key)
    AimAccess access_;
    bool elevated_ = false;       // this process runs as administrator
    bool watching_ = false;       // the desktop program asks for the rules' look
    bool lookTimer_ = false;      // the look timer runs: rules, or aiming on without elevation
    HWND lastForeground_ = nullptr;
    std::string foregroundProgram_;
};

}  // namespace veltrane
