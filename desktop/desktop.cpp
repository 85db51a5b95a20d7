#include "desktop/desktop.h"

#include <mutex>
#include <utility>

#include "desktop/screen_plan.h"
#include "desktop/texts.h"
#include "server/limits.h"

namespace veltrane {

void Desktop::applySettings() {
    Settings settings;
    {
        std::lock_guard lock(app_.mu);
        settings = app_.player.value;
    }
    bindHotkeys(settings);
    setAiming(settings);
    const bool rules = !settings.Rules.empty();
    if (!rules) activeProgram_.clear();
    if (rules != rules_) host_.watchPrograms(rules);
    rules_ = rules;
    lookAtPrograms();
    refresh();
}

// At start, and when a settings write that moved the hotkeys stored nothing: the stored set
// (back). A set that already holds is left alone, and so is the warning of the write that
// made it hold.
void Desktop::bindHotkeys(const Settings& settings) {
    const HotkeySlots wanted = settingsHotkeys(settings);
    if (wanted == hotkeys_) return;
    publishHotkeys(moveHotkeys(host_.hotkeys(), hotkeys_, wanted));
}

void Desktop::publishHotkeys(const HotkeyMove& moved) {
    hotkeys_ = moved.held;
    std::lock_guard lock(app_.mu);
    app_.player.hotkeys = hotkeyNames(moved.held);
    app_.player.hotkeyWarning = moved.warning;
}

void Desktop::setAiming(const Settings& settings) {
    mode_ = veltrane::aimMode(settings.Aim);
    std::optional<AimInput> input;
    if (mode_ != AimMode::Off) input = aimInput(settings);
    if (input == aimInput_) return;
    aimInput_ = input;
    pollAim();
}

// Polling starts anew: nothing held, the device's state unknown until its first sample.
void Desktop::pollAim() {
    aimWatch_.restart();
    aimProblem_ = host_.pollAim(aimInput_);
    setWarning(Warning::Aim, aimProblem_);
}

void Desktop::restartAim() {
    if (!aimInput_) return;
    pollAim();
    refresh();
}

void Desktop::aimSampled(const AimSample& sample) {
    if (!aimInput_) return;
    const bool held = aimWatch_.held();
    if (!aimWatch_.take(sample)) return;
    if (aimProblem_.empty()) setWarning(Warning::Aim, aimWatch_.warning());
    if (aimWatch_.held() != held) refresh();
}

void Desktop::lookAtPrograms() {
    if (rules_) activeProgram_ = host_.activeProgram();
    const std::optional<std::size_t> match = ruleOnScreen(app_, rules_, activeProgram_);
    if (match == ruleProfile_) return;
    ruleProfile_ = match;
    refresh();
}

State Desktop::onScreen(const State& stored, bool held) const {
    std::optional<std::size_t> match;
    if (rules_) match = ruleProfile(app_.player.value.Rules, activeProgram_, stored.Profiles);
    std::optional<std::size_t> aim;
    if (mode_ == AimMode::ProfileWhileHeld) aim = aimProfile(app_.player.value, stored.Profiles);
    State screen = screenState(stored, match, mode_, held, aim);
    // A profiles.json from the other system may name the Game Bar output; where there is no
    // widget the crosshair then shows in the overlay window, and the stored choice stays.
    if (!app_.player.host.gameBar) screen.GameBar = false;
    return screen;
}

std::optional<Profile> Desktop::standbyProfile(const State& stored) const {
    if (mode_ != AimMode::ProfileWhileHeld) return std::nullopt;
    const State now = onScreen(stored, aimWatch_.held());
    const State next = onScreen(stored, !aimWatch_.held());
    if (!next.Visible || next.Active == now.Active) return std::nullopt;
    return next.Profiles.at(static_cast<std::size_t>(next.Active));
}

void Desktop::refresh() { refreshAt(std::chrono::steady_clock::now()); }

void Desktop::refreshAt(std::chrono::steady_clock::time_point now) {
    std::optional<Profile> standby;
    std::string aimWarning;
    const ScreenPlan plan = planScreen(app_, [&](const State& stored) {
        standby = standbyProfile(stored);
        aimWarning = aimProfileWarning(mode_, app_.player.value, stored.Profiles);
        return onScreen(stored);
    }, now);
    // One deadline, moved on by every refresh, brings the next change that no event announces
    // (the stored state after a live frame, the highlight's end, the frame file's next try).
    // Set before drawing, so that a draw that throws still leaves it.
    const bool widgetFailed = cycle_.widgetFailed();
    const auto deadline = [&](bool failed) {
        return nextRefresh(plan.shown.timeLeft, beacon_.left(now), failed, kTickPeriod);
    };
    host_.refreshAfter(deadline(widgetFailed));
    drawn_ = true;
    std::string message = cycle_.run(plan.shown.state, plan.display, beacon_.on(now), host_.output());
    if (cycle_.widgetFailed() != widgetFailed) host_.refreshAfter(deadline(cycle_.widgetFailed()));
    // After the frame is shown, so that what the player sees now waits for no second render.
    if (standby) cycle_.prepare(*standby, host_.output());
    setWarning(Warning::AimProfile, std::move(aimWarning));
    std::lock_guard lock(app_.mu);
    app_.drawError = std::move(message);
}

void Desktop::displaysRead(std::vector<Display> displays) {
    {
        std::lock_guard lock(app_.mu);
        if (displays == app_.displays) return;
        app_.displays = std::move(displays);
    }
    if (drawn_) refresh();
}

void Desktop::tick() {
    // A frame file is tried again until the widget's folder exists; a highlight ends.
    if (cycle_.widgetFailed() || beacon_.expire(Beacon::Clock::now())) refresh();
}

void Desktop::run(Action action) {
    switch (action) {
        case Action::Toggle: stored(action, true); break;
        case Action::Beacon: beacon(); break;
        case Action::NextProfile: stored(action, false); break;
        case Action::PreviousProfile: stored(action, false); break;
    }
}

void Desktop::stored(Action action, bool endsHighlight) {
    if (const Status error = storeAction(app_, action)) {
        failed(Warning::Action, error->text);
        return;
    }
    setWarning(Warning::Action, {});
    if (endsHighlight) beacon_.stop();
    refresh();
}

// The same moment for the start and the refresh: the highlight's end comes whole seconds later.
void Desktop::beacon() {
    const auto now = Beacon::Clock::now();
    beacon_.start(now);
    refreshAt(now);
}

bool Desktop::message(std::string_view word) {
    if (word == "refresh") refresh();
    else if (word == "settings") applySettings();
    else if (word == "hotkeys") serveHotkeyMove();
    else if (word == "open") openEditor();
    else if (word == "exit") host_.exit();
    else if (const std::optional<Action> action = actionNamed(word)) run(*action);
    else return false;
    return true;
}

void Desktop::openEditor() {
    std::string url;
    {
        std::lock_guard lock(app_.mu);
        url = app_.editorURL;
    }
    if (const Status error = host_.openBrowser(url)) {
        failed(Warning::Browser, texts::kBrowserFailed, error->text);
        return;
    }
    setWarning(Warning::Browser, {});
}

void Desktop::browserFailed(const std::string& details) { failed(Warning::Browser, texts::kBrowserFailed, details); }

void Desktop::handedOver(std::string_view word) {
    if (const std::optional<Action> action = actionNamed(word)) run(*action);
    else openEditor();
}

void Desktop::hotkeyPressed(std::size_t slot) {
    if (const std::optional<Action> action = slotAction(slot)) run(*action);
}

void Desktop::keymapChanged(const std::function<void()>& reread) {
    const HotkeySlots before = hotkeys_;
    hotkeys_ = moveHotkeys(host_.hotkeys(), before, HotkeySlots{}).held;
    reread();
    publishHotkeys(moveHotkeys(host_.hotkeys(), hotkeys_, before));
}

void Desktop::serveHotkeyMove() {
    handoff_.serve([this](const HotkeySlots& wanted) {
        HotkeyMove moved = moveHotkeys(host_.hotkeys(), hotkeys_, wanted);
        hotkeys_ = moved.held;
        return moved;
    });
}

std::function<Result<HotkeyMove>(const HotkeySlots&)> Desktop::hotkeyMover() {
    return [this](const HotkeySlots& wanted) {
        return handoff_.call(wanted, [this] { return host_.post("hotkeys"); }, kHotkeyMoveTimeout);
    };
}

std::vector<TrayEntry> Desktop::trayItems() const { return trayMenu(app_.player.host.system); }

void Desktop::trayCommand(int id) {
    const std::vector<TrayEntry> menu = trayItems();
    const TrayEntry* entry = trayEntry(menu, id);
    if (!entry) return;
    switch (entry->command) {
        case TrayCommand::Open: openEditor(); break;
        case TrayCommand::Run: run(entry->action); break;
        case TrayCommand::Autostart: switchAutostart(); break;
        case TrayCommand::Exit: host_.exit(); break;
    }
}

// The check item switches from what is stored now, which is what the menu showed.
void Desktop::switchAutostart() {
    const PlayerHost& player = app_.player.host;
    if (const Status error = player.writeAutostart(!player.readAutostart().on)) {
        failed(Warning::Autostart, texts::kAutostartFailed, error->text);
        return;
    }
    setWarning(Warning::Autostart, {});
}

void Desktop::trayShown(bool shown) {
    setWarning(Warning::Tray, shown ? std::string() : std::string(texts::trayMissing(app_.player.host.system)));
}

void Desktop::failed(Warning source, const std::string& text, const std::string& details) {
    if (!host_.showFailure(text, details)) setWarning(source, text);
}

void Desktop::setWarning(Warning source, std::string text) {
    if (warnings_.set(source, std::move(text))) publishWarnings();
}

void Desktop::publishWarnings() {
    std::vector<Notice> notices = warnings_.notices();
    std::lock_guard lock(app_.mu);
    app_.notices = std::move(notices);
}

void Desktop::stop() {
    static_cast<void>(moveHotkeys(host_.hotkeys(), hotkeys_, HotkeySlots{}));
    hotkeys_ = {};
    static_cast<void>(host_.pollAim(std::nullopt));
    aimInput_.reset();
    if (rules_) host_.watchPrograms(false);
    rules_ = false;
    host_.refreshAfter(std::nullopt);
}

}  // namespace veltrane
