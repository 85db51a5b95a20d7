#pragma once
// The desktop program that Veltrane.exe and veltrane both are: what a refresh shows, the
// actions of hotkeys and the tray, the player's settings at work (hotkeys, hiding while aiming,
// game rules), the warning line and how a failure reaches the player. Written once against
// DesktopHost (desktop/host.h); shell/ and linux/ only make the system calls behind it.
//
// Everything runs on the program's own thread (the one that owns the overlay and the
// hotkeys), except hotkeyMover's function, which the editor service calls on its threads.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/aim_input.h"
#include "desktop/host.h"
#include "desktop/player_logic.h"
#include "desktop/refresh_logic.h"
#include "desktop/tray_menu.h"
#include "desktop/warning_line.h"
#include "model/actions.h"
#include "model/hotkey_slots.h"
#include "model/profile.h"
#include "model/settings.h"
#include "server/app.h"
#include "server/hotkey_handoff.h"

namespace veltrane {

class Desktop {
public:
    // `app` holds the loaded state and settings and app.player.host (what the service reaches
    // of the system); both outlive the program.
    Desktop(App& app, DesktopHost& host) : app_(app), host_(host) {}
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The stored settings applied: hotkeys moved to them, aiming polled or not, the active
    // program looked at while rules exist; then a refresh. At start and after a settings write.
    void applySettings();
    // Draws what the screen shows now and puts what went wrong on the warning line.
    void refresh();
    // An action of the table, whole: from a hotkey, a tray item or the command line.
    void run(Action action);
    // A word that App::send posted ("refresh", "settings", "hotkeys", "open", "exit", an
    // action's word), carried out; false for a word that is not the program's.
    bool message(std::string_view word);
    void openEditor();
    // The browser the editor was opened in did not start after all (the system's starter said
    // so once it ended); `details` are its words.
    void browserFailed(const std::string& details);
    // A second start handed over: "open", or an action's word from its command line (run it).
    void handedOver(std::string_view word);
    // The combination of a hotkey slot was pressed.
    void hotkeyPressed(std::size_t slot);
    // A change of the aiming input as the poller saw it: pressed or released, or the device
    // gone or back.
    void aimSampled(const AimSample& sample);
    // The system changed what the aiming input means (Windows' swapped buttons, X's keymap):
    // polled anew.
    void restartAim();
    // The rules' look at the active program; refreshes when the rule on screen changes.
    void lookAtPrograms();
    // The monitors as the system lists them now: stored for the editor and the next frame, which
    // is drawn at once when the list changed after the first refresh.
    void displaysRead(std::vector<Display> displays);
    // The regular tick: the highlight's end, a frame file that could not be written yet.
    void tick();
    // The system's key map changed: the combinations are let go, `reread` runs (the registry
    // reads the new map), and they are taken again.
    void keymapChanged(const std::function<void()>& reread);
    // The hotkey move a settings write handed over (hotkeyMover), made here.
    void serveHotkeyMove();
    // The service's side of a hotkey move, for PlayerHost::moveHotkeys: hands `wanted` to this
    // thread (woken with host.post("hotkeys")) and waits a bounded time for the outcome.
    std::function<Result<HotkeyMove>(const HotkeySlots&)> hotkeyMover();
    // The tray menu as it shows now, and a click on one of its items.
    std::vector<TrayEntry> trayItems() const;
    void trayCommand(int id);
    // Whether the tray icon shows (at start, and whenever the system's tray comes or goes).
    void trayShown(bool shown);
    // A warning the host found (no compositor, the aiming button unreadable…); "" clears it.
    void setWarning(Warning source, std::string text);
    // With App::mu held: the state as the screen shows it (a game rule's profile, hidden while
    // aiming asks for it, no widget where the system has none). The stored state stays.
    State onScreen(const State& stored) const { return onScreen(stored, aimWatch_.held()); }
    const HotkeySlots& hotkeys() const { return hotkeys_; }
    AimMode aimMode() const { return mode_; }
    // At the end: hotkeys let go, polling and timers stopped.
    void stop();

private:
    void bindHotkeys(const Settings& settings);
    // What holds after a move the program made itself, kept and told to the editor.
    void publishHotkeys(const HotkeyMove& moved);
    void setAiming(const Settings& settings);
    void pollAim();
    // An action that changes the stored state (storeAction), then shows it; show/hide also
    // ends a highlight.
    void stored(Action action, bool endsHighlight);
    void beacon();
    void refreshAt(std::chrono::steady_clock::time_point now);
    void switchAutostart();
    // A failure of what the player asked for: the host shows it, or the warning line says it
    // until the same thing next succeeds.
    void failed(Warning source, const std::string& text, const std::string& details = {});
    void publishWarnings();
    // With App::mu held: the state as the screen shows it with the aiming button held or not.
    State onScreen(const State& stored, bool held) const;
    // With App::mu held: the profile that the next press or release of the aiming button puts
    // on screen, when that is another profile (Aim "profile" only).
    std::optional<Profile> standbyProfile(const State& stored) const;

    App& app_;
    DesktopHost& host_;
    RefreshCycle cycle_;
    Beacon beacon_;
    WarningLine warnings_;
    HotkeyHandoff handoff_;
    HotkeySlots hotkeys_;
    AimMode mode_ = AimMode::Off;
    std::optional<AimInput> aimInput_;  // the input polled; none while aiming is off
    std::string aimProblem_;            // why polling could not start
    AimDeviceWatch aimWatch_;
    bool drawn_ = false;  // a refresh ran
    bool rules_ = false;  // game rules exist: the active program is looked at
    std::string activeProgram_;
    std::optional<std::size_t> ruleProfile_;
};

}  // namespace veltrane
