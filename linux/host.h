#pragma once
// The Linux program's side of the desktop program (desktop/host.h): the overlay window and
// the renderer, key grabs on the root window, the aiming poller, the active window's program,
// the action queue and the main loop's deadlines, the forwarding page and the browser.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "desktop/host.h"
#include "linux/aim_poller.h"
#include "server/player_settings.h"

union _XEvent;

namespace veltrane {

struct Program;
class XHotkeyRegistry;

class LinuxHost final : public DesktopHost {
public:
    using Clock = std::chrono::steady_clock;
    explicit LinuxHost(Program& program);
    ~LinuxHost();

    RefreshOutput& output() override { return *output_; }
    HotkeyRegistry& hotkeys() override;
    std::string pollAim(const std::optional<AimInput>& input) override;
    std::string activeProgram() override;
    bool post(std::string_view word) override;
    void watchPrograms(bool on) override;
    void refreshAfter(std::optional<std::chrono::milliseconds> after) override;
    bool showFailure(const std::string& text, const std::string& details) override;
    [[nodiscard]] Status openBrowser(const std::string& url) override;
    void exit() override;

    // The platform operations the editor service reaches (the autostart entry, the programs
    // with windows, the hotkey move); no Game Bar output here.
    PlayerHost playerHost();
    // The earliest of the live frame's end and the next look at the active program.
    std::optional<Clock::time_point> deadline() const;
    // Runs what is due at `now` of the two.
    void due(Clock::time_point now);
    // An X event for the key grabs (a grabbed key, a keymap change); true when it was one.
    bool keyEvent(_XEvent& event);
    // A report of the aiming poller (linux/aim_word.h), acted on; true when `word` is one (a
    // report of a poll stopped since does nothing).
    bool aimReport(std::string_view word);
    // Lets the key grabs go and stops the poller, before the display closes.
    void release();
    // Removes the forwarding page written for a snap browser, at exit.
    void removeSnapPage();
    // Collects the ended children; an xdg-open that could start no browser goes on the warning line.
    void collectChildren();

private:
    // The reader of the player's aiming input, on the server's keymap and pointer map of now.
    Result<std::unique_ptr<AimReader>> aimReader(const AimInput& input);
    // Where the forwarding page goes for the browser that opens HTML files.
    std::filesystem::path pagePlace();

    Program& program_;
    std::optional<std::filesystem::path> snapPage_;  // a page written for a snap browser
    std::unique_ptr<RefreshOutput> output_;
    std::unique_ptr<XHotkeyRegistry> grabs_;
    AimPoller aim_;
    pid_t opener_ = 0;   // the last xdg-open started, until it ended
    unsigned aimPoll_ = 0;  // the number of the aiming poll that runs or ran last
    std::optional<Clock::time_point> liveDeadline_;
    std::optional<Clock::time_point> nextLook_;
};

}  // namespace veltrane
