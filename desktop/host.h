#pragma once
// What the desktop program asks of the system it runs on: the one interface between the
// program both systems share (desktop/desktop.h) and its two thin hosts, shell/ on Windows
// and linux/ on X11. A host makes system calls and nothing else: every choice of what to
// show, when, and what to tell the player is the program's.
//
// Threads: every call comes on the program's own thread (Windows: the window thread; Linux:
// the main loop), the one that owns the overlay and the hotkeys, except where it says.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/aim_input.h"
#include "desktop/refresh_logic.h"
#include "model/error.h"
#include "model/hotkey_slots.h"

namespace veltrane {

class DesktopHost {
public:
    // Frame output: the overlay window, the widget's frame file and the renderer.
    virtual RefreshOutput& output() = 0;

    // The hotkey registry: one registration per action's slot (hotkeyId on Windows, key grabs
    // on X). The program moves the combinations with moveHotkeys and keeps what holds.
    virtual HotkeyRegistry& hotkeys() = 0;

    // The aiming poller: polls the input (aim_input.h) every kAimPollPeriod without hooks,
    // grabs or anything that reaches another process — a mouse button on the side the player
    // chose (aim_button.h: buttonToRead decides which button that is), a key, a controller
    // (looked for again every kPadLookPeriod while it is not there) — and hands each change
    // (AimSampler) to Desktop::aimSampled on the program's thread; none stops it. Returns why
    // polling cannot start, "" when it runs.
    virtual std::string pollAim(const std::optional<AimInput>& input) = 0;

    // The active program: the file name of the program in front ("game.exe"), "" for none.
    virtual std::string activeProgram() = 0;

    // Posting to the program's thread from any thread: Desktop::message(word) runs there
    // soon. False when it could not be posted (the program is ending). App::send is this.
    virtual bool post(std::string_view word) = 0;

    // Timers, posted to the program's thread: Desktop::lookAtPrograms every kRulesPeriod while
    // `on`; Desktop::refresh once `after` has passed (none: cancel), which every refresh sets
    // for the next change that no event announces. Desktop::tick, for a host that keeps a
    // regular tick of its own (Linux), ends the highlight and retries the frame file too.
    virtual void watchPrograms(bool on) = 0;
    virtual void refreshAfter(std::optional<std::chrono::milliseconds> after) = 0;

    // Showing a failure of what the player asked for at the desktop (a hotkey, a tray item):
    // false where the system has no way to show it now, and the program puts it on the
    // editor's warning line instead. `details` are the system's own words (often English),
    // which never go inside a Russian sentence: a host shows or logs them apart.
    virtual bool showFailure(const std::string& text, const std::string& details) = 0;

    // Opens the editor's address (with its key) in the player's browser.
    [[nodiscard]] virtual Status openBrowser(const std::string& url) = 0;

    // Ends the program the normal way, with its clean-ups.
    virtual void exit() = 0;

protected:
    ~DesktopHost() = default;
};

}  // namespace veltrane
