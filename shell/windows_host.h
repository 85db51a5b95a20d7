#pragma once
// The Windows program's side of the desktop program (desktop/host.h): the layered window, the
// widget's frame file and the renderer, RegisterHotKey, the aiming poller on the physical
// button, the foreground program, window messages and timers, message boxes and the browser.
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
    std::string pollAim(std::string_view button, ButtonSide side) override;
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
    // The player swapped the mouse buttons (or swapped them back): the other physical button.
    void buttonsSwapped();

private:
    void lookAtAccess(HWND foreground);
    void updateLookTimer();

    Shell& shell_;
    std::unique_ptr<RefreshOutput> output_;
    SystemHotkeys hotkeys_{nullptr};
    AimPoller aim_;
    std::string aimButton_;  // the setting's word polled; "" while aiming is off
    int aimKey_ = 0;         // the physical button polled; 0 while polling is off
    AimAccess access_;
    bool elevated_ = false;       // this process runs as administrator
    bool watching_ = false;       // the desktop program asks for the rules' look
    bool lookTimer_ = false;      // the look timer runs: rules, or aiming on without elevation
    HWND lastForeground_ = nullptr;
    std::string foregroundProgram_;
};

}  // namespace veltrane
