#include <gtest/gtest.h>

#include "desktop/player_logic.h"
#include "model/hotkey.h"
#include "model/hotkey_slots.h"

namespace veltrane {
namespace {

TEST(Aim, Modes) {
    EXPECT_EQ(aimMode(""), AimMode::Off);
    EXPECT_EQ(aimMode("hide"), AimMode::HideWhileHeld);
    EXPECT_EQ(aimMode("show"), AimMode::ShowWhileHeld);
    EXPECT_EQ(aimMode("Hide"), AimMode::Off);
}

TEST(Aim, ScreenStateHidesWithoutTouchingTheStoredState) {
    struct Case {
        AimMode mode;
        bool visible;
        bool held;
        bool shown;
    };
    static constexpr Case cases[] = {
        {AimMode::Off, true, false, true},           {AimMode::Off, true, true, true},
        {AimMode::Off, false, true, false},          {AimMode::HideWhileHeld, true, false, true},
        {AimMode::HideWhileHeld, true, true, false}, {AimMode::HideWhileHeld, false, false, false},
        {AimMode::ShowWhileHeld, true, false, false}, {AimMode::ShowWhileHeld, true, true, true},
        {AimMode::ShowWhileHeld, false, true, false},  // hidden by the hotkey stays hidden
    };
    for (const Case& c : cases) {
        State stored = defaults();
        stored.Visible = c.visible;
        const State shown = screenState(stored, std::nullopt, c.mode, c.held);
        EXPECT_EQ(shown.Visible, c.shown) << static_cast<int>(c.mode) << c.visible << c.held;
        EXPECT_EQ(shown.Active, stored.Active);
    }
}

TEST(Rules, ScreenStateShowsTheRuleProfile) {
    State stored = defaults();
    stored.Active = 2;
    EXPECT_EQ(screenState(stored, 1, AimMode::Off, false).Active, 1);
    EXPECT_EQ(screenState(stored, std::nullopt, AimMode::Off, false).Active, 2);
    EXPECT_EQ(screenState(stored, 4, AimMode::Off, false).Active, 2);  // out of range: ignored
    const State both = screenState(stored, 3, AimMode::HideWhileHeld, true);
    EXPECT_EQ(both.Active, 3);
    EXPECT_FALSE(both.Visible);
}

TEST(Rules, ProgramNamesFromPathsAndWindows) {
    EXPECT_EQ(programFromPath("C:\\Games\\Шутер\\game.exe"), "game.exe");
    EXPECT_EQ(programFromPath("Z:/usr/bin/helper.exe"), "helper.exe");
    EXPECT_EQ(programFromPath("plain.exe"), "plain.exe");
    EXPECT_EQ(programFromPath("C:\\folder\\"), "");
    EXPECT_EQ(programList({"notepad.exe", "B.exe", "a.exe", "Notepad.EXE", "b.exe"}),
              (std::vector<std::string>{"a.exe", "B.exe", "notepad.exe"}));
}

TEST(Autostart, ArgumentIsLookedForAfterTheProgramName) {
    EXPECT_TRUE(startedByRun({"Veltrane.exe", "--autostart"}));
    EXPECT_FALSE(startedByRun({"Veltrane.exe"}));
    EXPECT_FALSE(startedByRun({"--autostart"}));  // the program's own name
    EXPECT_FALSE(startedByRun({}));
    EXPECT_FALSE(startedByRun({"Veltrane.exe", "--Autostart"}));
}

TEST(CommandLine, AnActionIsTwoDashesAndItsWord) {
    const std::pair<std::vector<std::string>, std::optional<Action>> rows[] = {
        {{"veltrane", "--toggle"}, Action::Toggle},
        {{"veltrane", "--beacon"}, Action::Beacon},
        {{"veltrane", "--next-profile"}, Action::NextProfile},
        {{"veltrane", "--previous-profile"}, Action::PreviousProfile},
        {{"veltrane", "--autostart", "--beacon", "--toggle"}, Action::Beacon},  // the first counts
        {{"veltrane"}, std::nullopt},
        {{"--toggle"}, std::nullopt},  // the program's own name
        {{"veltrane", "toggle"}, std::nullopt},
        {{"veltrane", "--Toggle"}, std::nullopt},
        {{"veltrane", "--exit"}, std::nullopt},  // not an action of the table
        {{"veltrane", "--"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [arguments, action] : rows)
        EXPECT_EQ(commandLineAction(arguments), action) << (arguments.size() > 1 ? arguments[1] : "");
}

TEST(Hotkeys, EachActionHasOneId) {
    EXPECT_EQ(hotkeyAction(1), Action::Toggle);
    EXPECT_EQ(hotkeyAction(2), Action::Beacon);
    EXPECT_EQ(hotkeyAction(3), Action::NextProfile);
    EXPECT_EQ(hotkeyAction(4), Action::PreviousProfile);
    for (unsigned long long other : {0ull, 5ull, 6ull, 0x100000001ull}) EXPECT_EQ(hotkeyAction(other), std::nullopt);
    EXPECT_EQ(hotkeyId(actionSlot(Action::Toggle)), 1);
    EXPECT_EQ(hotkeyId(actionSlot(Action::Beacon)), 2);
    EXPECT_EQ(combinationTakenWarning(hotkeyName(kDefaultToggle)), "Ctrl+Alt+F8 занята. Используйте кнопку редактора.");
}

}  // namespace
}  // namespace veltrane
