// The desktop program both systems run, against a fake host: what each start-up, settings
// change, hotkey, aiming change, rule change, tray command and failure asks the host to do,
// and what the editor is told.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/tray_menu.h"
#include <filesystem>

#include "model/state_file.h"
#include "testing/fake_hotkeys.h"
#include "testing/temp_dir.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;

constexpr char kTrayMissingWindows[] = "Значок в области уведомлений недоступен. Повторный запуск откроет редактор.";
constexpr char kTrayMissingLinux[] =
    "Значок в области уведомлений недоступен. Чтобы открыть редактор, запустите veltrane ещё раз.";

// What a refresh did with the frame, as the host's output saw it.
class FakeOutput final : public RefreshOutput {
public:
    FakeOutput(std::vector<std::string>& log, std::optional<Error>& frameError)
        : log_(log), frameError_(frameError) {}
    // The profiles rendered, and those whose frames went to the screen or the frame file, by name.
    std::vector<std::string> rendered, shown;

    Result<Image> raster(bool highlight, const Profile& profile) override {
        Image image(2, 2);
        image.pixels.assign(16, highlight ? 200 : 100);
        rendered.push_back(profile.Name);
        image.pixels[1] = static_cast<std::uint8_t>(rendered.size());
        return {std::move(image), {}};
    }
    void hide() override { log_.push_back("hide"); }
    Status writeFrame(const Image* frame) override {
        if (frameError_) return *frameError_;
        shown.push_back(frame ? "frame file " + rendered.at(frame->pixels[1] - 1u) : "frame file empty");
        return {};
    }
    Status deleteFrame() override { return {}; }
    Status compose(const Image& frame, ScreenPoint) override {
        log_.push_back(frame.pixels[0] == 200 ? "show highlighted" : "show");
        shown.push_back(rendered.at(frame.pixels[1] - 1u));
        return {};
    }
    void showOnTop() override {}

private:
    std::vector<std::string>& log_;
    std::optional<Error>& frameError_;
};

// The input the host is asked to poll, in words: "right", "middle physical", "key 0x10",
// "pad lt 20".
std::string aimWords(const AimInput& input) {
    static constexpr const char* kPads[] = {"lt", "rt", "lb", "rb"};
    switch (input.device) {
        case AimDevice::Key: {
            char code[16];
            std::snprintf(code, sizeof code, "key 0x%X", input.key);
            return code;
        }
        case AimDevice::Pad:
            return std::string("pad ") + kPads[static_cast<int>(input.pad)] + " " + std::to_string(input.threshold);
        case AimDevice::Mouse: break;
    }
    const char* names[] = {"?", "left", "middle", "right", "?", "?", "?", "?", "x1", "x2"};
    return std::string(names[input.button]) + (input.side == ButtonSide::Physical ? " physical" : "");
}

class FakeHost final : public DesktopHost {
public:
    std::vector<std::string> log;
    testing::FakeHotkeys keys;
    std::string active;          // the program in front
    std::string aimProblem;      // why the aiming button cannot be read
    bool boxes = true;           // the system shows a failure itself (a message box)
    std::optional<Error> browserError;
    std::optional<Error> frameError;  // the widget's frame file cannot be written

    RefreshOutput& output() override { return output_; }
    FakeOutput& fakeOutput() { return output_; }
    HotkeyRegistry& hotkeys() override { return keys; }
    std::string pollAim(const std::optional<AimInput>& input) override {
        log.push_back("aim " + (input ? aimWords(*input) : std::string("off")));
        return input ? aimProblem : std::string();
    }
    std::string activeProgram() override { return active; }
    bool post(std::string_view word) override {
        std::lock_guard lock(posted_);
        posts.push_back(std::string(word));
        return true;
    }
    void watchPrograms(bool on) override { log.push_back(on ? "watch" : "unwatch"); }
    void refreshAfter(std::optional<std::chrono::milliseconds> after) override {
        if (after) log.push_back("refresh after " + std::to_string(after->count()));
        else if (deadline_) log.push_back("no refresh due");
        deadline_ = after.has_value();
    }
    bool showFailure(const std::string& text, const std::string& details) override {
        log.push_back("failure " + text + (details.empty() ? "" : " | " + details));
        return boxes;
    }
    Status openBrowser(const std::string& url) override {
        log.push_back("browser " + url);
        if (browserError) return *browserError;
        return std::nullopt;
    }
    void exit() override { log.push_back("exit"); }

    std::vector<std::string> takePosts() {
        std::lock_guard lock(posted_);
        return std::exchange(posts, {});
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }

private:
    FakeOutput output_{log, frameError};
    bool deadline_ = false;  // a refresh is due without an event
    std::mutex posted_;
    std::vector<std::string> posts;
};

// One program over a state file in a fresh folder, one 1920×1080 monitor, the given settings.
struct Program {
    testing::TempDir dir;
    App app;
    FakeHost host;
    Desktop desktop{app, host};

    explicit Program(Settings settings = {}, std::string_view system = "Windows") {
        app.path = dir / "profiles.json";
        app.state = defaults();
        app.state.Visible = true;
        Profile second = app.state.Profiles[0];
        second.Name = "Для игры";
        app.state.Profiles.push_back(second);
        app.displays = {{"\\\\.\\DISPLAY1", 1920, 1080, true, 0, 0}};
        app.editorURL = "http://127.0.0.1:5000/#key";
        app.player.value = std::move(settings);
        app.player.host.system = system;
        app.player.host.gameBar = system == "Windows";
    }
    // The warning block's messages as one line, in their order.
    std::string warnings() {
        std::lock_guard lock(app.mu);
        std::string joined;
        for (const Notice& notice : app.notices) joined += (joined.empty() ? "" : " ") + notice.text;
        return joined;
    }
};

Settings withAim(std::string aim, std::string button = "right") {
    Settings s;
    s.Aim = std::move(aim);
    s.AimButton = std::move(button);
    return s;
}

Settings withMapping(Settings s, const char* mapping) {
    s.AimButtonMapping = mapping;
    return s;
}

Settings withRule() {
    Settings s;
    s.Rules = {{"game.exe", "Для игры", false}};
    return s;
}

TEST(DesktopProgram, StartUpsAskTheHostForWhatTheSettingsNeed) {
    struct Row {
        const char* name;
        Settings settings;
        std::vector<Hotkey> taken;
        std::string aimProblem;
        std::vector<std::string> log;
        HotkeyTexts hotkeys;
        std::string hotkeyWarning, warnings;
    };
    const std::vector<Row> rows{
        {"factory settings", {}, {}, "", {"show"}, {"Ctrl+Alt+F8", "Ctrl+Alt+F9"}, "", ""},
        {"the highlight's combination taken", {}, {kDefaultBeacon}, "", {"show"}, {"Ctrl+Alt+F8", ""},
         "Ctrl+Alt+F9 занята. Используйте кнопку редактора.", ""},
        {"hiding while aiming", withAim("hide", "x1"), {}, "", {"aim x1", "show"}, {"Ctrl+Alt+F8", "Ctrl+Alt+F9"}, "", ""},
        {"the aiming button cannot be read", withAim("show"), {}, "нет XInput", {"aim right", "hide"},
         {"Ctrl+Alt+F8", "Ctrl+Alt+F9"}, "", "нет XInput"},
        {"game rules", withRule(), {}, "", {"watch", "show"}, {"Ctrl+Alt+F8", "Ctrl+Alt+F9"}, "", ""},
    };
    for (const Row& row : rows) {
        Program p(row.settings);
        p.host.keys.others = row.taken;
        p.host.aimProblem = row.aimProblem;
        p.desktop.applySettings();
        EXPECT_EQ(p.host.take(), row.log) << row.name;
        EXPECT_EQ(p.app.player.hotkeys, row.hotkeys) << row.name;
        EXPECT_EQ(p.app.player.hotkeyWarning, row.hotkeyWarning) << row.name;
        EXPECT_EQ(p.warnings(), row.warnings) << row.name;
    }
}

TEST(DesktopProgram, SettingsChangesMoveOnlyWhatChanged) {
    Program p;
    p.desktop.applySettings();
    p.host.keys.log.clear();
    p.host.take();
    // Aiming on, then its button changed, then off; the hotkeys stay where they are.
    const std::pair<Settings, std::vector<std::string>> steps[] = {
        {withAim("hide"), {"aim right", "show"}},
        {withAim("hide", "middle"), {"aim middle", "show"}},
        {withAim("hide", "middle"), {"show"}},
        // The side alone changed: the host is asked again, for the physical button.
        {withMapping(withAim("hide", "middle"), "physical"), {"aim middle physical", "show"}},
        {withMapping(withAim("hide", "middle"), "physical"), {"show"}},
        {withAim("hide", "middle"), {"aim middle", "show"}},
        {withRule(), {"aim off", "watch", "show"}},
        {Settings{}, {"unwatch", "show"}},
    };
    for (const auto& [settings, log] : steps) {
        p.app.player.value = settings;
        p.desktop.applySettings();
        EXPECT_EQ(p.host.take(), log) << settings.Aim << settings.AimButton;
    }
    EXPECT_EQ(p.host.keys.log, "");
}

TEST(DesktopProgram, HotkeysRunTheirActions) {
    Program p;
    p.desktop.applySettings();
    EXPECT_EQ(p.host.take(), std::vector<std::string>{"show"}) << "nothing is due: no timer wakes the program";
    p.desktop.hotkeyPressed(actionSlot(Action::Beacon));
    EXPECT_EQ(p.host.take(), (std::vector<std::string>{"refresh after 5000", "show highlighted"}))
        << "the highlight's end is a deadline: no tick waits for it";
    // Show/hide stores the state hidden and ends the highlight, and with it its deadline; shown
    // again, no highlight.
    p.desktop.hotkeyPressed(actionSlot(Action::Toggle));
    EXPECT_EQ(p.host.take(), (std::vector<std::string>{"no refresh due", "hide"}));
    EXPECT_FALSE(readState(p.app.path).value.Visible);
    p.desktop.hotkeyPressed(actionSlot(Action::Toggle));
    EXPECT_EQ(p.host.take(), std::vector<std::string>{"show"});
    EXPECT_TRUE(readState(p.app.path).value.Visible);
    // The next profile becomes active and is stored as a click in the editor stores it; after
    // the last comes the first.
    const std::int64_t revision = p.app.revision;
    const std::int64_t count = static_cast<std::int64_t>(p.app.state.Profiles.size());
    ASSERT_EQ(count, 5);
    for (const std::int64_t expected : {1, 2, 3, 4, 0}) {
        p.desktop.hotkeyPressed(actionSlot(Action::NextProfile));
        EXPECT_EQ(p.host.take(), std::vector<std::string>{"show"});
        EXPECT_EQ(readState(p.app.path).value.Active, expected);
    }
    EXPECT_EQ(p.app.revision, revision + 5);
    // The previous one likewise, and before the first comes the last.
    for (const std::int64_t expected : {4, 3, 2, 1, 0, 4}) {
        p.desktop.hotkeyPressed(actionSlot(Action::PreviousProfile));
        EXPECT_EQ(p.host.take(), std::vector<std::string>{"show"});
        EXPECT_EQ(readState(p.app.path).value.Active, expected);
        EXPECT_EQ(p.app.state.Active, expected);
    }
    EXPECT_EQ(p.app.revision, revision + 11);
    p.desktop.hotkeyPressed(kActionCount);  // no action has it
    EXPECT_EQ(p.host.take(), std::vector<std::string>{});
}

// A failed toggle is shown by the system where it can (Windows' message box); where it cannot,
// the warning line keeps it until a toggle succeeds, whatever is refreshed meanwhile.
TEST(DesktopProgram, AFailedActionIsShownOnceAndStaysUntilItSucceeds) {
    for (const bool boxes : {true, false}) {
        Program p;
        p.host.boxes = boxes;
        p.desktop.applySettings();
        p.host.take();
        testing::spit(p.dir / "file", "");
        p.app.path = p.dir / "file" / "profiles.json";  // a file where the folder should be
        p.desktop.run(Action::Toggle);
        const std::vector<std::string> log = p.host.take();
        ASSERT_EQ(log.size(), 1u) << boxes;
        EXPECT_EQ(log[0].rfind("failure ", 0), 0u) << log[0];
        const std::string text = log[0].substr(std::string("failure ").size());
        EXPECT_TRUE(p.app.state.Visible);
        p.desktop.refresh();
        EXPECT_EQ(p.warnings(), boxes ? "" : text) << boxes;
        p.app.path = p.dir / "profiles.json";
        p.desktop.run(Action::Toggle);
        EXPECT_EQ(p.warnings(), "") << boxes;
        EXPECT_FALSE(p.app.state.Visible);
    }
}

// The tray icon that comes back (Explorer restarted, a tray watcher came) clears its warning.
TEST(DesktopProgram, TheTrayWarningFollowsTheIcon) {
    const std::pair<std::string_view, std::string> systems[] = {{"Windows", kTrayMissingWindows},
                                                                {"Linux", kTrayMissingLinux}};
    for (const auto& [system, missing] : systems) {
        Program p({}, system);
        p.desktop.trayShown(false);
        EXPECT_EQ(p.warnings(), missing) << system;
        p.desktop.setWarning(Warning::Compositor, "нет композитора");
        EXPECT_EQ(p.warnings(), "нет композитора " + missing) << system;
        p.desktop.trayShown(true);
        EXPECT_EQ(p.warnings(), "нет композитора") << system;
    }
}

// The warning block gets one notice per source, in the line's order, each with the editor page
// where it is mended: the aiming button and the autostart switch are on the settings page.
TEST(DesktopProgram, EachWarningIsOneNoticeWithThePageThatMendsIt) {
    Program p;
    p.desktop.setWarning(Warning::Autostart, "автозапуск");
    p.desktop.setWarning(Warning::Compositor, "нет композитора");
    p.desktop.setWarning(Warning::Aim, "кнопка");
    p.desktop.setWarning(Warning::Action, "действие");
    {
        std::lock_guard lock(p.app.mu);
        const std::vector<Notice> expected{
            {"нет композитора", ""}, {"кнопка", "settings"}, {"действие", ""}, {"автозапуск", "settings"}};
        EXPECT_TRUE(p.app.notices == expected);
    }
    p.desktop.setWarning(Warning::Aim, "");
    EXPECT_EQ(p.warnings(), "нет композитора действие автозапуск");
}

TEST(DesktopProgram, TrayItemsAreTheTableWithTheSystemsWords) {
    struct Row {
        int id;
        const char* label;
        bool checkmark;
    };
    const Row windows[] = {{1, "Открыть редактор", false},
                           {2, "Показать / скрыть прицел", false},
                           {3, "Подсветить на 5 секунд", false},
                           {4, "Следующий профиль", false},
                           {5, "Предыдущий профиль", false},
                           {6, "Запускать вместе с Windows", true},
                           {7, "Выход", false}};
    for (const std::string_view system : {"Windows", "Linux"}) {
        const std::vector<TrayEntry> menu = trayMenu(system);
        ASSERT_EQ(menu.size(), std::size(windows)) << system;
        for (std::size_t i = 0; i < menu.size(); ++i) {
            const std::string label = i == 5 && system == "Linux" ? "Запускать вместе с системой" : windows[i].label;
            EXPECT_EQ(menu[i].id, windows[i].id);
            EXPECT_EQ(menu[i].label, label);
            EXPECT_EQ(menu[i].checkmark, windows[i].checkmark);
        }
    }
}

TEST(DesktopProgram, TrayCommandsRunTheirItems) {
    struct Row {
        int id;
        bool autostartOn, autostartFails;
        std::vector<std::string> log;
        std::string autostart;  // what was written
        std::string warnings;
    };
    const Row rows[] = {
        {1, false, false, {"browser http://127.0.0.1:5000/#key"}, "", ""},
        {2, false, false, {"hide"}, "", ""},
        {3, false, false, {"refresh after 5000", "show highlighted"}, "", ""},
        {4, false, false, {"show"}, "", ""},
        {5, false, false, {"show"}, "", ""},
        {6, false, false, {}, "on", ""},
        {6, true, false, {}, "off", ""},
        // The system's words ("занято") go with the failure's details, not into the line's sentence.
        {6, false, true, {"failure Не удалось изменить автозапуск. | занято"}, "", "Не удалось изменить автозапуск."},
        {7, false, false, {"exit"}, "", ""},
        {0, false, false, {}, "", ""},
        {8, false, false, {}, "", ""},
    };
    for (const Row& row : rows) {
        Program p({}, "Linux");
        p.host.boxes = false;
        std::string written;
        p.app.player.host.readAutostart = [&] { return AutostartStatus{true, row.autostartOn, "", false}; };
        p.app.player.host.writeAutostart = [&](bool on) -> Status {
            if (row.autostartFails) return Error{"занято"};
            written = on ? "on" : "off";
            return std::nullopt;
        };
        p.desktop.applySettings();
        p.host.take();
        p.desktop.trayCommand(row.id);
        EXPECT_EQ(p.host.take(), row.log) << row.id;
        EXPECT_EQ(written, row.autostart) << row.id;
        EXPECT_EQ(p.warnings(), row.warnings) << row.id;
    }
}

TEST(DesktopProgram, AimingChangesWhatShows) {
    struct Row {
        const char* aim;
        std::vector<std::string> pressed, released;
    };
    const Row rows[] = {{"hide", {"hide"}, {"show"}}, {"show", {"show"}, {"hide"}}, {"", {}, {}}};
    for (const Row& row : rows) {
        Program p(withAim(row.aim));
        p.desktop.applySettings();
        p.host.take();
        p.desktop.aimSampled({DeviceState::Present, true, ""});
        EXPECT_EQ(p.host.take(), row.pressed) << row.aim;
        p.desktop.aimSampled({DeviceState::Present, true, ""});  // the same report again changes nothing
        EXPECT_EQ(p.host.take(), std::vector<std::string>{}) << row.aim;
        p.desktop.aimSampled({DeviceState::Present, false, ""});
        EXPECT_EQ(p.host.take(), row.released) << row.aim;
        EXPECT_FALSE(std::filesystem::exists(p.app.path)) << "aiming never stores anything";
    }
}

Settings withDevice(std::string aim, const char* device) {
    Settings s = withAim(std::move(aim));
    s.AimDevice = device;
    return s;
}

TEST(DesktopProgram, EachDeviceAsksTheHostForItsInput) {
    Settings key = withDevice("hide", "key");
    key.AimKey = "alt";
    Settings pad = withDevice("show", "pad");
    pad.AimPad = "rb";
    pad.AimThreshold = 95;
    const std::pair<Settings, std::string> rows[] = {
        {withDevice("hide", "mouse"), "aim right"},
        {withDevice("hide", "key"), "aim key 0x10"},
        {key, "aim key 0x12"},
        {withDevice("hide", "pad"), "aim pad lt 20"},
        {pad, "aim pad rb 95"},
    };
    for (const auto& [settings, asked] : rows) {
        Program p(settings);
        p.desktop.applySettings();
        EXPECT_EQ(p.host.take().front(), asked) << settings.AimDevice;
        p.app.player.value.Aim = "";
        p.desktop.applySettings();
        EXPECT_EQ(p.host.take().front(), "aim off") << "aiming off stops the " << settings.AimDevice;
    }
}

// Every aiming mode × held or not × the device's state, as the poller reports them (through
// AimSampler, as both hosts' pollers pass them): the crosshair, and what the warning line says.
TEST(DesktopProgram, AimingFollowsTheDeviceWhateverItsState) {
    constexpr char kDenied[] = "/dev/input/event7: Permission denied";
    const AimSample up{DeviceState::Present, false, ""}, down{DeviceState::Present, true, ""};
    const AimSample missing{DeviceState::Missing, false, ""}, missingDown{DeviceState::Missing, true, ""};
    const AimSample denied{DeviceState::Denied, false, kDenied}, failed{DeviceState::Failed, true, "код 1167"};
    const std::string kMissing = "Геймпад для прицеливания не найден: прицел показан, как будто ничего не зажато. "
                                 "Подключите геймпад — Велтрейн найдёт его сам.";
    const std::string kGone = "Геймпад для прицеливания отключён: прицел показан, как будто ничего не зажато. "
                              "Подключите его снова — перезапускать Велтрейн не нужно.";
    struct Row {
        const char* name;
        std::vector<AimSample> samples;
        bool held;  // what the crosshair follows after the last sample
        std::string warning;
    };
    const std::vector<Row> rows{
        {"present, not held", {up}, false, ""},
        {"present, held", {down}, true, ""},
        {"held, then released", {down, up}, false, ""},
        {"absent from the start", {missing}, false, kMissing},
        {"absent, a reader that says down", {missingDown}, false, kMissing},
        {"disappeared while not held", {up, missing}, false, kGone},
        {"disappeared while held", {down, missing}, false, kGone},
        {"reconnected, not held", {down, missing, up}, false, ""},
        {"reconnected, held", {down, missing, down}, true, ""},
        {"found after a start without it", {missing, down}, true, ""},
        {"gone a second time", {up, missing, up, missing}, false, kGone},
        {"refused to this user", {denied}, false,
         std::string("Нет доступа к геймпаду для прицеливания (его даёт сеанс рабочего стола, вне сеанса — группа "
                     "input), прицел показан, как будто ничего не зажато: ") + kDenied},
        {"failing", {down, failed}, false, "Геймпад для прицеливания не читается, прицел показан, как будто ничего "
                                           "не зажато: код 1167"},
    };
    // The crosshair's visibility for each mode while the input is held and while it is not.
    struct Mode {
        const char* aim;
        bool shownHeld, shownFree;
    };
    const Mode modes[] = {{"hide", false, true}, {"show", true, false}, {"", true, true}};
    for (const Mode& mode : modes)
        for (const Row& row : rows) {
            Program p(withDevice(mode.aim, "pad"));
            p.desktop.applySettings();
            AimSampler sampler;
            for (const AimSample& sample : row.samples)
                if (const std::optional<AimSample> change = sampler.sample(sample)) p.desktop.aimSampled(*change);
            const bool shown = [&] {
                std::lock_guard lock(p.app.mu);
                return p.desktop.onScreen(p.app.state).Visible;
            }();
            EXPECT_EQ(shown, row.held ? mode.shownHeld : mode.shownFree) << mode.aim << ": " << row.name;
            // Aiming off polls nothing, so nothing is said about a device.
            EXPECT_EQ(p.warnings(), *mode.aim ? row.warning : "") << mode.aim << ": " << row.name;
        }
}

TEST(DesktopProgram, ADeviceWarningSaysItOnceAndStartsAnewWithNewSettings) {
    Program p(withDevice("hide", "pad"));
    p.desktop.applySettings();
    p.host.take();
    p.desktop.aimSampled({DeviceState::Present, true, ""});
    EXPECT_EQ(p.host.take(), std::vector<std::string>{"hide"});
    p.desktop.aimSampled({DeviceState::Missing, false, ""});
    EXPECT_EQ(p.host.take(), std::vector<std::string>{"show"}) << "unplugged while held: shown at once";
    const std::vector<Notice> once = p.app.notices;
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(once[0].place, "settings");
    // The threshold changed: polled anew, and a device missing then was never seen.
    p.app.player.value.AimThreshold = 50;
    p.desktop.applySettings();
    EXPECT_EQ(p.warnings(), "") << "a new poll clears what the old one found";
    p.desktop.aimSampled({DeviceState::Missing, false, ""});
    EXPECT_EQ(p.warnings().find("Геймпад для прицеливания не найден"), 0u) << p.warnings();
    // A poll that cannot start says why, and a device's state does not cover it.
    p.host.aimProblem = "нет X-сервера";
    p.app.player.value.AimThreshold = 60;
    p.desktop.applySettings();
    p.desktop.aimSampled({DeviceState::Missing, false, ""});
    EXPECT_EQ(p.warnings(), "нет X-сервера");
}

// Aiming with another profile: each press and release shows the other profile's frame, which
// was rendered ahead, in the overlay and in the Game Bar's frame file alike; a choice whose
// profile is gone leaves the everyday one on screen and says so on the settings page.
TEST(DesktopProgram, AimingWithAnotherProfileSwitchesToAFrameRenderedAhead) {
    Settings settings = withAim("profile");
    settings.AimProfile = "Для игры";
    for (const bool gameBar : {false, true}) {
        SCOPED_TRACE(gameBar ? "Game Bar" : "overlay");
        Program p(settings);
        p.app.state.GameBar = gameBar;
        FakeOutput& out = p.host.fakeOutput();
        const std::string everyday = p.app.state.Profiles[0].Name;
        const std::string shown = gameBar ? "frame file " : "";
        p.desktop.applySettings();
        EXPECT_EQ(out.rendered, (std::vector<std::string>{everyday, "Для игры"})) << "the aiming frame ahead";
        EXPECT_EQ(std::exchange(out.shown, {}), std::vector<std::string>{shown + everyday});
        for (int round = 0; round < 2; ++round) {
            p.desktop.aimSampled({DeviceState::Present, true, ""});
            EXPECT_EQ(std::exchange(out.shown, {}), std::vector<std::string>{shown + "Для игры"});
            p.desktop.aimSampled({DeviceState::Present, false, ""});
            EXPECT_EQ(std::exchange(out.shown, {}), std::vector<std::string>{shown + everyday});
        }
        EXPECT_EQ(out.rendered.size(), 2u) << "no render at a press or a release";
        EXPECT_EQ(p.warnings(), "");
        EXPECT_FALSE(std::filesystem::exists(p.app.path)) << "aiming never stores anything";

        // The profile deleted (a state write marked the choice broken): the everyday profile
        // stays while the button is held, and the warning names the choice.
        p.app.player.value.AimProfileBroken = true;
        p.desktop.applySettings();
        p.desktop.aimSampled({DeviceState::Present, true, ""});
        EXPECT_EQ(std::exchange(out.shown, {}), (std::vector<std::string>{shown + everyday, shown + everyday}));
        EXPECT_EQ(p.warnings(), "Профиль для прицеливания «Для игры» удалён или его имя занял другой профиль: пока "
                                "кнопка зажата, остаётся обычный прицел. Выберите профиль в «Настройки» › "
                                "«Прицеливание».");
        {
            std::lock_guard lock(p.app.mu);
            ASSERT_EQ(p.app.notices.size(), 1u);
            EXPECT_EQ(p.app.notices[0].place, "settings");
        }
        // Another chosen: shown at once while the button is still held, and the warning is gone.
        p.app.player.value.AimProfile = p.app.state.Profiles[1].Name;
        p.app.player.value.AimProfileBroken = false;
        p.desktop.applySettings();
        EXPECT_EQ(std::exchange(out.shown, {}), std::vector<std::string>{shown + p.app.state.Profiles[1].Name});
        EXPECT_EQ(p.warnings(), "");
    }
}

TEST(DesktopProgram, ARuleShowsItsProfileWhileItsGameIsInFront) {
    Program p(withRule());
    p.desktop.applySettings();
    p.host.take();
    // The rule's profile is the fifth, after the four factory ones.
    const std::pair<const char*, std::int64_t> fronts[] = {{"game.exe", 4}, {"GAME.EXE", 4}, {"notepad.exe", -1}, {"", -1}};
    for (const auto& [front, profile] : fronts) {
        p.host.active = front;
        p.desktop.lookAtPrograms();
        EXPECT_EQ(p.app.player.screenProfile, profile) << front;
        std::lock_guard lock(p.app.mu);
        EXPECT_EQ(p.desktop.onScreen(p.app.state).Active, profile == -1 ? 0 : profile) << front;
    }
    // Rules gone: the active program is no longer asked for, and nothing is on screen for it.
    p.host.active = "game.exe";
    p.app.player.value.Rules.clear();
    p.desktop.applySettings();
    EXPECT_EQ(p.app.player.screenProfile, -1);
}

TEST(DesktopProgram, WordsFromOtherThreadsAreCarriedOut) {
    struct Row {
        const char* word;
        bool known;
        std::vector<std::string> log;
    };
    const Row rows[] = {
        {"refresh", true, {"show"}},
        {"beacon", true, {"refresh after 5000", "show highlighted"}},
        {"toggle", true, {"hide"}},
        {"next-profile", true, {"show"}},
        {"previous-profile", true, {"show"}},
        {"open", true, {"browser http://127.0.0.1:5000/#key"}},
        {"exit", true, {"exit"}},
        {"settings", true, {"show"}},
        {"tray-shown", false, {}},
        {"Beacon", false, {}},
    };
    for (const Row& row : rows) {
        Program p;
        p.desktop.applySettings();
        p.host.take();
        EXPECT_EQ(p.desktop.message(row.word), row.known) << row.word;
        EXPECT_EQ(p.host.take(), row.log) << row.word;
    }
}

// A settings write hands its hotkey move to the program's thread and waits for the outcome.
TEST(DesktopProgram, AHotkeyMoveFromTheServiceIsMadeOnTheProgramsThread) {
    Program p;
    p.host.keys.others = {Hotkey{kModCtrl | kModShift, 'K'}};
    p.desktop.applySettings();
    std::function<Result<HotkeyMove>(const HotkeySlots&)> mover = p.desktop.hotkeyMover();
    Result<HotkeyMove> outcome;
    std::thread service([&] {
        outcome = mover({Hotkey{kModCtrl | kModShift, 'K'}, Hotkey{kModCtrl | kModShift, 'J'}});
    });
    std::vector<std::string> posts;
    for (int i = 0; i < 500 && posts.empty(); ++i) {
        posts = p.host.takePosts();
        if (posts.empty()) std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(posts, std::vector<std::string>{"hotkeys"});
    p.desktop.serveHotkeyMove();
    service.join();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(hotkeyNames(outcome.value.held), (HotkeyTexts{"Ctrl+Alt+F8", "Ctrl+Shift+J"}));
    EXPECT_EQ(outcome.value.warning, "Ctrl+Shift+K занята. Используйте кнопку редактора.");
    EXPECT_EQ(hotkeyNames(p.desktop.hotkeys()), (HotkeyTexts{"Ctrl+Alt+F8", "Ctrl+Shift+J"}));
}

TEST(DesktopProgram, AFailedOpeningOfTheEditorKeepsTheSystemsWordsApart) {
    Program p({}, "Linux");
    p.host.boxes = false;
    p.host.browserError = Error{"xdg-open: not found"};
    p.desktop.openEditor();
    EXPECT_EQ(p.host.take(), (std::vector<std::string>{"browser http://127.0.0.1:5000/#key",
                                                         "failure Не удалось открыть браузер по умолчанию. | xdg-open: not found"}));
    EXPECT_EQ(p.warnings(), "Не удалось открыть браузер по умолчанию.");
    p.host.browserError.reset();
    p.desktop.openEditor();
    EXPECT_EQ(p.warnings(), "");
    // Started, but the starter ended saying no browser came up: the same words, its own apart;
    // the next opening that starts clears them.
    p.host.take();
    p.desktop.browserFailed("xdg-open завершился с кодом 3.");
    EXPECT_EQ(p.host.take(), (std::vector<std::string>{
                                 "failure Не удалось открыть браузер по умолчанию. | xdg-open завершился с кодом 3."}));
    EXPECT_EQ(p.warnings(), "Не удалось открыть браузер по умолчанию.");
    p.desktop.openEditor();
    EXPECT_EQ(p.warnings(), "");
}

TEST(DesktopProgram, AChangedMonitorListIsDrawnOnOnceSomethingShows) {
    Program p;
    const std::vector<Display> two{{"A", 1920, 1080, true, 0, 0}, {"B", 1280, 720, false, 1920, 0}};
    p.desktop.displaysRead(two);  // at start, before the first frame
    EXPECT_EQ(p.host.take(), std::vector<std::string>{});
    EXPECT_EQ(p.app.displays, two);
    p.desktop.applySettings();
    p.host.take();
    p.desktop.displaysRead(two);
    EXPECT_EQ(p.host.take(), std::vector<std::string>{});
    p.desktop.displaysRead({two[1]});
    EXPECT_EQ(p.host.take(), std::vector<std::string>{"show"});
    EXPECT_EQ(p.app.displays, std::vector<Display>{two[1]});
}

TEST(DesktopProgram, AFrameFileThatCannotBeWrittenIsTriedAgainUntilItIs) {
    Program p;
    p.app.state.GameBar = true;
    p.host.frameError = Error{"Отказано в доступе."};
    p.desktop.applySettings();
    EXPECT_EQ(p.host.take(), (std::vector<std::string>{"hide", "refresh after 500"}));
    p.desktop.refresh();  // the deadline's refresh: still failing, the next try is set again
    EXPECT_EQ(p.host.take(), (std::vector<std::string>{"refresh after 500", "hide"}));
    p.host.frameError.reset();
    p.desktop.refresh();
    EXPECT_EQ(p.host.take(), (std::vector<std::string>{"refresh after 500", "hide", "no refresh due"}))
        << "written: nothing is due any more";
    p.desktop.refresh();
    EXPECT_EQ(p.host.take(), std::vector<std::string>{"hide"});
}

TEST(DesktopProgram, TheEndLetsEverythingGo) {
    Program p(withAim("hide"));
    p.app.player.value.Rules = withRule().Rules;
    p.desktop.applySettings();
    p.host.take();
    p.host.keys.log.clear();
    p.desktop.stop();
    EXPECT_EQ(p.host.take(), (std::vector<std::string>{"aim off", "unwatch"}));
    EXPECT_EQ(p.host.keys.log, "-T -B");
    EXPECT_EQ(p.desktop.hotkeys(), HotkeySlots{});
}

}  // namespace
}  // namespace veltrane
