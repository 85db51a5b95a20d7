#include "linux/player.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "desktop/screen_plan.h"
#include "linux/active_program.h"
#include "linux/aim_buttons.h"
#include "linux/actions.h"
#include "linux/autostart_entry.h"
#include "linux/program.h"
#include "linux/x_hotkeys.h"
#include "model/settings.h"
#include "server/limits.h"
#include "linux/x11.h"

namespace veltrane {
namespace {

Settings storedSettings(App& app) {
    std::lock_guard lock(app.mu);
    return app.player.value;
}

// The key grabs, made on first use; stopPlayer lets them go before the display closes.
std::unique_ptr<XHotkeyRegistry>& grabsHeld() {
    static std::unique_ptr<XHotkeyRegistry> registry;
    return registry;
}

XHotkeyRegistry& grabs(Program& p) {
    if (!grabsHeld()) grabsHeld() = std::make_unique<XHotkeyRegistry>(p.x, RootWindow(p.x, p.screen));
    return *grabsHeld();
}

// At start, and when a settings write that moved the hotkeys stored nothing: the stored pair
// (back). A pair that already holds is left alone, and so is the warning of the write that
// made it hold.
void bindHotkeys(Program& p, const Settings& settings) {
    const HotkeyPair wanted = settingsHotkeys(settings);
    if (wanted == p.player.hotkeys) return;
    const HotkeyMove moved = moveHotkeys(grabs(p), p.player.hotkeys, wanted);
    p.player.hotkeys = moved.held;
    std::lock_guard lock(p.app.mu);
    p.app.player.hotkeys = hotkeyNames(moved.held);
    p.app.player.hotkeyWarning = moved.warning;
}

std::string aimAction(int button, bool held) { return (held ? "aim-held:" : "aim-free:") + std::to_string(button); }

// The aiming button was pressed (true) or released, as the poller saw it.
void aimChanged(bool held) {
    Player& player = program().player;
    if (player.mode == AimMode::Off || held == player.held) return;
    player.held = held;
    refresh();
}

// The poller runs while aiming is on, on the player's button; its reports come back to the
// main loop as actions.
void setAiming(Program& p, const Settings& settings) {
    Player& player = p.player;
    player.mode = aimMode(settings.Aim);
    const int button = player.mode == AimMode::Off ? 0 : aimButtonNumber(settings.AimButton).value_or(0);
    if (button == player.aimButton && (button == 0 || player.aim.running())) return;
    player.aim.stop();
    player.aimButton = button;
    player.held = false;
    std::string problem;
    if (button != 0) {
        // The report names its button: one from a poller stopped since is not taken for the new one.
        const Status started = player.aim.start(button, [button](bool held) {
            program().actions.post(aimAction(button, held));
        });
        if (started) problem = started->text;
    }
    p.aimWarning = std::move(problem);
}

// Looks at the active program and refreshes when the rule that matches it changes.
void lookAtActive(Program& p) {
    Player& player = p.player;
    if (player.rules) player.activeProgram = activeProgram(p.x);
    const std::optional<std::size_t> match = ruleOnScreen(p.app, player.rules, player.activeProgram);
    if (match == player.ruleProfile) return;
    player.ruleProfile = match;
    refresh();
}

// The programs with windows that the window manager lists, for the editor's choice of a rule's
// program. The service thread asks, so it uses a connection of its own.
std::vector<std::string> listedPrograms() {
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    std::vector<std::string> names = clientPrograms(display);
    XCloseDisplay(display);
    return programList(std::move(names));
}

std::string selfPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

}  // namespace

PlayerHost playerHost() {
    PlayerHost host;
    host.gameBar = false;
    host.system = "Linux";
    const std::string exe = selfPath();
    if (Result<std::filesystem::path> entry = autostartEntryPath()) {
        host.readAutostart = [path = entry.value, exe] { return readAutostartEntry(path, exe); };
        host.writeAutostart = [path = entry.value, exe](bool on) { return writeAutostartEntry(path, exe, on); };
    }
    host.programs = listedPrograms;
    host.moveHotkeys = [](const HotkeyPair& wanted) {
        return program().player.handoff.call(
            wanted,
            [] {
                program().actions.post("hotkeys");
                return true;
            },
            kHotkeyMoveTimeout);
    };
    return host;
}

void applySettings() {
    Program& p = program();
    const Settings settings = storedSettings(p.app);
    bindHotkeys(p, settings);
    setAiming(p, settings);
    p.player.rules = !settings.Rules.empty();
    if (p.player.rules && !p.player.nextRules) p.player.nextRules = Player::Clock::now();
    if (!p.player.rules) {
        p.player.nextRules.reset();
        p.player.activeProgram.clear();
    }
    updateWarnings();
    lookAtActive(p);
    refresh();
}

void serveHotkeyMove() {
    Program& p = program();
    p.player.handoff.serve([&p](const HotkeyPair& wanted) {
        HotkeyMove moved = moveHotkeys(grabs(p), p.player.hotkeys, wanted);
        p.player.hotkeys = moved.held;
        return moved;
    });
}

bool playerEvent(XEvent& event) {
    Program& p = program();
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request == MappingKeyboard || event.xmapping.request == MappingModifier) {
            // Keys and modifiers may have moved: the grabs are let go and taken again on the new map.
            if (!grabsHeld()) return true;
            const HotkeyPair before = p.player.hotkeys;
            p.player.hotkeys = moveHotkeys(grabs(p), before, HotkeyPair{}).held;
            grabs(p).refreshKeymap();
            const HotkeyMove back = moveHotkeys(grabs(p), p.player.hotkeys, before);
            p.player.hotkeys = back.held;
            std::lock_guard lock(p.app.mu);
            p.app.player.hotkeys = hotkeyNames(back.held);
            p.app.player.hotkeyWarning = back.warning;
        }
        return true;
    }
    if ((event.type != KeyPress && event.type != KeyRelease) || !grabsHeld()) return false;
    const std::optional<std::size_t> slot = grabsHeld()->pressed(event.xkey);
    if (!slot) return true;
    if (*slot == kToggleSlot) hotToggle();
    else if (*slot == kBeaconSlot) beacon();
    return true;
}

bool aimReport(std::string_view action) {
    Player& player = program().player;
    const std::string held = aimAction(player.aimButton, true);
    const std::string free = aimAction(player.aimButton, false);
    if (action != held && action != free) return action.starts_with("aim-");
    aimChanged(action == held);
    return true;
}

std::optional<Player::Clock::time_point> playerDeadline() { return program().player.nextRules; }

void playerTimer(Player::Clock::time_point now) {
    Program& p = program();
    Player& player = p.player;
    if (player.nextRules && now >= *player.nextRules) {
        player.nextRules = now + kRulesPeriod;
        lookAtActive(p);
    }
}

State onScreen(const State& stored) {
    Program& p = program();
    const Player& player = p.player;
    std::optional<std::size_t> match;
    if (player.rules) match = ruleProfile(p.app.player.value.Rules, player.activeProgram, stored.Profiles);
    State screen = screenState(stored, match, player.mode, player.held);
    // A profiles.json carried over from Windows may name the Game Bar output; here the
    // crosshair then shows in the overlay window, and the stored choice stays for Windows.
    screen.GameBar = false;
    return screen;
}

void stopPlayer() {
    Player& player = program().player;
    grabsHeld().reset();  // lets the combinations go, before the display closes
    player.hotkeys = {};
    player.aim.stop();
    player.aimButton = 0;
    player.nextRules.reset();
}

}  // namespace veltrane
