#include <gtest/gtest.h>

#include "desktop/player_logic.h"
#include "model/hotkey.h"
#include "model/hotkey_slots.h"
#include "model/settings.h"

namespace veltrane {
namespace {

TEST(Aim, Modes) {
    EXPECT_EQ(aimMode(""), AimMode::Off);
    EXPECT_EQ(aimMode("hide"), AimMode::HideWhileHeld);
    EXPECT_EQ(aimMode("show"), AimMode::ShowWhileHeld);
    EXPECT_EQ(aimMode("profile"), AimMode::ProfileWhileHeld);
    EXPECT_EQ(aimMode("Profile"), AimMode::Off);
    EXPECT_EQ(aimMode("Hide"), AimMode::Off);
}

// Every mode × held or not × shown by the hotkey or not × an aiming profile (index 3), none, or
// one out of range; the stored state shows profile 1, a game rule profile 2 where the row says.
TEST(Aim, ScreenStateForEveryModeAndButton) {
    using enum AimMode;
    struct Case {
        AimMode mode;
        bool visible;
        bool held;
        std::optional<std::size_t> aim;
        std::optional<std::size_t> rule;
        bool shown;
        std::int64_t active;
    };
    static constexpr std::optional<std::size_t> none;
    static constexpr Case cases[] = {
        {Off, true, false, none, none, true, 1},
        {Off, true, true, none, none, true, 1},
        {Off, false, true, none, none, false, 1},
        {Off, true, true, 3, none, true, 1},  // an aiming profile counts only in its mode
        {HideWhileHeld, true, false, none, none, true, 1},
        {HideWhileHeld, true, true, none, none, false, 1},
        {HideWhileHeld, false, false, none, none, false, 1},
        {HideWhileHeld, true, true, 3, none, false, 1},
        {ShowWhileHeld, true, false, none, none, false, 1},
        {ShowWhileHeld, true, true, none, none, true, 1},
        {ShowWhileHeld, false, true, none, none, false, 1},  // hidden by the hotkey stays hidden
        {ShowWhileHeld, true, true, 3, none, true, 1},
        {ProfileWhileHeld, true, false, 3, none, true, 1},
        {ProfileWhileHeld, true, true, 3, none, true, 3},
        {ProfileWhileHeld, false, true, 3, none, false, 3},  // hidden stays hidden, whatever it would show
        {ProfileWhileHeld, true, false, 3, 2, true, 2},
        {ProfileWhileHeld, true, true, 3, 2, true, 3},       // aiming wins over the game's rule
        {ProfileWhileHeld, true, true, none, none, true, 1},  // none chosen, or its profile gone
        {ProfileWhileHeld, true, true, none, 2, true, 2},
        {ProfileWhileHeld, true, true, 9, none, true, 1},    // out of range: ignored
    };
    for (const Case& c : cases) {
        State stored = defaults();
        stored.Active = 1;
        stored.Visible = c.visible;
        const State shown = screenState(stored, c.rule, c.mode, c.held, c.aim);
        const std::string row = std::to_string(static_cast<int>(c.mode)) + " visible " + std::to_string(c.visible) +
                                " held " + std::to_string(c.held) + " aim " + std::to_string(c.aim.value_or(99));
        EXPECT_EQ(shown.Visible, c.shown) << row;
        EXPECT_EQ(shown.Active, c.active) << row;
        EXPECT_EQ(shown.Profiles, stored.Profiles) << row;
    }
}

TEST(Aim, TheWarningSaysWhyTheEverydayProfileStays) {
    State state = defaults();
    state.Profiles[2].Name = "Точка";
    Settings chosen;
    chosen.Aim = "profile";
    chosen.AimProfile = "Точка";
    Settings broken = chosen;
    broken.AimProfileBroken = true;
    Settings gone = chosen;
    gone.AimProfile = "Снайпер";
    Settings empty = chosen;
    empty.AimProfile.clear();
    const std::string goneText = "Профиль для прицеливания «Снайпер» удалён или его имя занял другой профиль: пока "
                                 "кнопка зажата, остаётся обычный прицел. Выберите профиль в «Настройки» › "
                                 "«Прицеливание».";
    const std::pair<Settings, std::string> rows[] = {
        {chosen, ""},
        {gone, goneText},
        {broken, "Профиль для прицеливания «Точка» удалён или его имя занял другой профиль: пока кнопка зажата, "
                 "остаётся обычный прицел. Выберите профиль в «Настройки» › «Прицеливание»."},
        {empty, "Профиль для прицеливания не выбран: пока кнопка зажата, остаётся обычный прицел. Выберите профиль "
                "в «Настройки» › «Прицеливание»."},
    };
    for (const auto& [settings, text] : rows)
        EXPECT_EQ(aimProfileWarning(AimMode::ProfileWhileHeld, settings, state.Profiles), text) << settings.AimProfile;
    for (AimMode other : {AimMode::Off, AimMode::HideWhileHeld, AimMode::ShowWhileHeld})
        EXPECT_EQ(aimProfileWarning(other, gone, state.Profiles), "") << "only its own mode speaks of it";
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
