// Moving the two actions' combinations, each on its own, against a stand-in for the system.
#include <gtest/gtest.h>

#include "model/hotkey_slots.h"
#include "testing/fake_hotkeys.h"

namespace veltrane {
namespace {

constexpr Hotkey kF8{kModCtrl | kModAlt, 0x77};
constexpr Hotkey kF9{kModCtrl | kModAlt, 0x78};
constexpr Hotkey kK{kModCtrl | kModAlt, 'K'};
constexpr Hotkey kJ{kModCtrl | kModShift, 'J'};

// One row: the pair held and the pair asked for, what other programs hold (and take the
// moment it is let go), then the system calls made, the pair held after and the refused ones.
struct Case {
    const char* name;
    HotkeySlots held, wanted;
    std::vector<Hotkey> others, grabbedOnce;
    std::string log;
    HotkeySlots after;
    std::vector<std::string> refused;
};

using Move = HotkeyMove (*)(HotkeyRegistry&, const HotkeySlots&, const HotkeySlots&);

void expectMoves(Move move, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        testing::FakeHotkeys system;
        system.ours = c.held;
        system.others = c.others;
        system.grabbedOnce = c.grabbedOnce;
        const HotkeyMove moved = move(system, c.held, c.wanted);
        EXPECT_EQ(system.log, c.log) << c.name;
        EXPECT_EQ(moved.held, c.after) << c.name;
        EXPECT_EQ(system.ours, c.after) << c.name;
        std::vector<std::string> refused;
        for (const Hotkey& combination : moved.refused) refused.push_back(hotkeyName(combination));
        EXPECT_EQ(refused, c.refused) << c.name;
    }
}

TEST(HotkeySlots, EachActionMovesOnItsOwnAndARefusedOneKeepsItsPrevious) {
    expectMoves(moveHotkeys, {
        {"nothing changes", {kF8, kF9}, {kF8, kF9}, {}, {}, "", {kF8, kF9}, {}},
        {"start with nothing held", {}, {kF8, kF9}, {}, {}, "+T:Ctrl+Alt+F8 +B:Ctrl+Alt+F9", {kF8, kF9}, {}},
        {"start, the highlight's taken: show/hide still works", {}, {kF8, kF9}, {kF9}, {},
         "+T:Ctrl+Alt+F8 !B:Ctrl+Alt+F9", {kF8, std::nullopt}, {"Ctrl+Alt+F9"}},
        {"one action changes", {kF8, kF9}, {kK, kF9}, {}, {}, "-T +T:Ctrl+Alt+K", {kK, kF9}, {}},
        {"swap in one step", {kF8, kF9}, {kF9, kF8}, {}, {},
         "-T -B +T:Ctrl+Alt+F9 +B:Ctrl+Alt+F8", {kF9, kF8}, {}},
        {"reset after toggle K, beacon F8", {kK, kF8}, {kF8, kF9}, {}, {},
         "-T -B +T:Ctrl+Alt+F8 +B:Ctrl+Alt+F9", {kF8, kF9}, {}},
        {"taken by another program", {kF8, kF9}, {kK, kF9}, {kK}, {},
         "-T !T:Ctrl+Alt+K +T:Ctrl+Alt+F8", {kF8, kF9}, {"Ctrl+Alt+K"}},
        {"second of two refused: the first holds, the second keeps its previous", {kF8, kF9}, {kK, kJ}, {kJ}, {},
         "-T -B +T:Ctrl+Alt+K !B:Ctrl+Shift+J +B:Ctrl+Alt+F9", {kK, kF9}, {"Ctrl+Shift+J"}},
        {"both refused: both named, both put back", {kF8, kF9}, {kK, kJ}, {kJ, kK}, {},
         "-T -B !T:Ctrl+Alt+K !B:Ctrl+Shift+J +T:Ctrl+Alt+F8 +B:Ctrl+Alt+F9", {kF8, kF9},
         {"Ctrl+Alt+K", "Ctrl+Shift+J"}},
        // The highlight's previous F9 went to show/hide, which the player asked for: it stays there.
        {"swap half refused", {kF8, kF9}, {kF9, kK}, {kK}, {},
         "-T -B +T:Ctrl+Alt+F9 !B:Ctrl+Alt+K", {kF9, std::nullopt}, {"Ctrl+Alt+K"}},
        {"previous taken while free", {kF8, kF9}, {kK, kF9}, {kK}, {kF8},
         "-T !T:Ctrl+Alt+K !T:Ctrl+Alt+F8", {std::nullopt, kF9}, {"Ctrl+Alt+K", "Ctrl+Alt+F8"}},
        {"refused at start, refused again", {std::nullopt, kF9}, {kK, kF9}, {kK}, {},
         "!T:Ctrl+Alt+K", {std::nullopt, kF9}, {"Ctrl+Alt+K"}},
        {"refused at start, free now", {std::nullopt, kF9}, {kK, kF9}, {}, {}, "+T:Ctrl+Alt+K", {kK, kF9}, {}},
        {"back after a swap", {kF9, kF8}, {kF8, kF9}, {}, {}, "-T -B +T:Ctrl+Alt+F8 +B:Ctrl+Alt+F9", {kF8, kF9}, {}},
        {"back, one taken meanwhile", {kK, kF9}, {kF8, kF9}, {kF8}, {},
         "-T !T:Ctrl+Alt+F8 +T:Ctrl+Alt+K", {kK, kF9}, {"Ctrl+Alt+F8"}},
    });
}

// The state a fresh start leaves where the system keeps both factory combinations (Ctrl+Alt+F8
// and F9 switch consoles on X): nothing held. A write then changes one action or both, each new
// combination free or refused; what holds is stored, what is refused is named, and the action
// the player did not touch never undoes the one they did.
TEST(HotkeySlots, FromAStartThatHoldsNothingEveryWriteKeepsWhatHolds) {
    constexpr Hotkey kSF8{kModCtrl | kModShift, 0x77};
    constexpr Hotkey kSF9{kModCtrl | kModShift, 0x78};
    struct Row {
        const char* name;
        std::string toggle, beacon;  // what the write asks for
        std::vector<Hotkey> refusedToo;  // besides the factory pair
        HotkeyTexts held;
        std::string storedToggle, storedBeacon, warning;
    };
    const std::string f8 = "Ctrl+Alt+F8 занята. Используйте кнопку редактора.";
    const std::string f9 = "Ctrl+Alt+F9 занята. Используйте кнопку редактора.";
    const std::string sf8 = "Ctrl+Shift+F8 занята. Используйте кнопку редактора.";
    const std::string sf9 = "Ctrl+Shift+F9 занята. Используйте кнопку редактора.";
    const std::vector<Row> rows{
        {"toggle changed, free", "Ctrl+Shift+F8", "Ctrl+Alt+F9", {}, {"Ctrl+Shift+F8", ""},
         "Ctrl+Shift+F8", "Ctrl+Alt+F9", f9},
        {"toggle changed, refused", "Ctrl+Shift+F8", "Ctrl+Alt+F9", {kSF8}, {"", ""},
         "Ctrl+Shift+F8", "Ctrl+Alt+F9", sf8 + "\n" + f9},
        {"beacon changed, free", "Ctrl+Alt+F8", "Ctrl+Shift+F9", {}, {"", "Ctrl+Shift+F9"},
         "Ctrl+Alt+F8", "Ctrl+Shift+F9", f8},
        {"beacon changed, refused", "Ctrl+Alt+F8", "Ctrl+Shift+F9", {kSF9}, {"", ""},
         "Ctrl+Alt+F8", "Ctrl+Shift+F9", f8 + "\n" + sf9},
        {"both changed, both free", "Ctrl+Shift+F8", "Ctrl+Shift+F9", {}, {"Ctrl+Shift+F8", "Ctrl+Shift+F9"},
         "Ctrl+Shift+F8", "Ctrl+Shift+F9", ""},
        {"both changed, toggle refused", "Ctrl+Shift+F8", "Ctrl+Shift+F9", {kSF8}, {"", "Ctrl+Shift+F9"},
         "Ctrl+Shift+F8", "Ctrl+Shift+F9", sf8},
        {"both changed, beacon refused", "Ctrl+Shift+F8", "Ctrl+Shift+F9", {kSF9}, {"Ctrl+Shift+F8", ""},
         "Ctrl+Shift+F8", "Ctrl+Shift+F9", sf9},
        {"both changed, both refused", "Ctrl+Shift+F8", "Ctrl+Shift+F9", {kSF8, kSF9}, {"", ""},
         "Ctrl+Shift+F8", "Ctrl+Shift+F9", sf8 + "\n" + sf9},
    };
    for (const Row& row : rows) {
        testing::FakeHotkeys system;
        system.others = {kF8, kF9};
        system.others.insert(system.others.end(), row.refusedToo.begin(), row.refusedToo.end());
        const Settings stored;  // the factory pair
        const HotkeyMove start = moveHotkeys(system, {}, settingsHotkeys(stored));
        ASSERT_EQ(start.held, HotkeySlots{}) << row.name;
        ASSERT_EQ(start.warning, f8 + "\n" + f9) << row.name;

        Settings next = stored;
        hotkeyText(next, Action::Toggle) = row.toggle;
        hotkeyText(next, Action::Beacon) = row.beacon;
        const HotkeyMove moved = moveHotkeys(system, start.held, settingsHotkeys(next));
        keepHeldHotkeys(next, stored, moved.held, "Windows");
        EXPECT_EQ(hotkeyNames(moved.held), row.held) << row.name;
        EXPECT_EQ(system.ours, moved.held) << row.name;
        EXPECT_EQ(hotkeyText(next, Action::Toggle), row.storedToggle) << row.name;
        EXPECT_EQ(hotkeyText(next, Action::Beacon), row.storedBeacon) << row.name;
        EXPECT_EQ(moved.warning, row.warning) << row.name;
    }
}

// What a write stores: the held combination, else the one asked for, else (where the other
// action holds the one asked for) the one stored before; never the same combination twice.
TEST(HotkeySlots, AWriteStoresWhatHolds) {
    struct Row {
        const char* name;
        HotkeySlots held;
        std::string toggle, beacon, storedToggle, storedBeacon;
    };
    const std::vector<Row> rows{
        {"both hold", {kK, kJ}, "Ctrl+Alt+K", "Ctrl+Shift+J", "Ctrl+Alt+K", "Ctrl+Shift+J"},
        {"the previous put back", {kF8, kF9}, "Ctrl+Alt+K", "Ctrl+Alt+F9", "Ctrl+Alt+F8", "Ctrl+Alt+F9"},
        {"none held: the one asked for", {std::nullopt, kF9}, "Ctrl+Alt+K", "Ctrl+Alt+F9", "Ctrl+Alt+K", "Ctrl+Alt+F9"},
        {"the one asked for went to the other", {kF9, std::nullopt}, "Ctrl+Alt+F9", "Ctrl+Alt+K", "Ctrl+Alt+F9",
         "Ctrl+Alt+K"},
        {"none held, asked for what the other holds", {std::nullopt, kK}, "Ctrl+Alt+K", "Ctrl+Alt+F9",
         "Ctrl+Alt+F8", "Ctrl+Alt+K"},
    };
    for (const Row& row : rows) {
        const Settings stored;  // Ctrl+Alt+F8, Ctrl+Alt+F9
        Settings next;
        hotkeyText(next, Action::Toggle) = row.toggle;
        hotkeyText(next, Action::Beacon) = row.beacon;
        keepHeldHotkeys(next, stored, row.held, "Windows");
        EXPECT_EQ(hotkeyText(next, Action::Toggle), row.storedToggle) << row.name;
        EXPECT_EQ(hotkeyText(next, Action::Beacon), row.storedBeacon) << row.name;
    }
    // Where the one asked for and the one stored are both the other's, the factory one of the
    // program's system is stored: on Linux never the console switch Windows starts with.
    for (const auto& [system, toggle] : {std::pair{"Windows", "Ctrl+Alt+F8"}, std::pair{"Linux", "Ctrl+Shift+F8"}}) {
        Settings stored;
        hotkeyText(stored, Action::Toggle) = "Ctrl+Alt+K";
        hotkeyText(stored, Action::Beacon) = "Ctrl+Shift+J";
        Settings next = stored;
        hotkeyText(next, Action::Beacon) = "Ctrl+Alt+K";
        keepHeldHotkeys(next, stored, {std::nullopt, kK}, system);
        EXPECT_EQ(hotkeyText(next, Action::Toggle), toggle) << system;
        EXPECT_EQ(hotkeyText(next, Action::Beacon), "Ctrl+Alt+K") << system;
    }
    // An action without a factory combination that the write clears holds none and stores "",
    // not the combination it had before.
    Settings stored;
    hotkeyText(stored, Action::NextProfile) = "Ctrl+Alt+N";
    Settings cleared;
    keepHeldHotkeys(cleared, stored, {kF8, kF9, std::nullopt}, "Windows");
    EXPECT_EQ(hotkeyText(cleared, Action::NextProfile), "");
}

TEST(HotkeySlots, WarningNamesEachRefusedCombination) {
    EXPECT_EQ(refusedWarning({}), "");
    EXPECT_EQ(refusedWarning({kK}), "Ctrl+Alt+K занята. Используйте кнопку редактора.");
    EXPECT_EQ(refusedWarning({kK, kJ}),
              "Ctrl+Alt+K занята. Используйте кнопку редактора.\nCtrl+Shift+J занята. Используйте кнопку редактора.");
    // The older answers' one line.
    EXPECT_EQ(oneLine(refusedWarning({kK, kJ})),
              "Ctrl+Alt+K занята. Используйте кнопку редактора. Ctrl+Shift+J занята. Используйте кнопку редактора.");
    const HotkeyTexts names{"", "Ctrl+Alt+F9", ""};
    EXPECT_EQ(hotkeyNames({std::nullopt, kF9}), names);
}

// The move carries the registry's own words for what it refused: a system that keeps some
// combinations for itself says so, and a move that refused nothing has no warning.
TEST(HotkeySlots, TheMoveCarriesTheRegistrysWarning) {
    struct Console final : public testing::FakeHotkeys {
        std::string refusalWarning(const std::vector<Hotkey>& refused) const override {
            return std::to_string(refused.size()) + " kept";
        }
    };
    {
        testing::FakeHotkeys system;
        system.others = {kK};
        const HotkeyMove first = moveHotkeys(system, {}, {kK, kF9});
        EXPECT_EQ(first.warning, "Ctrl+Alt+K занята. Используйте кнопку редактора.");
        EXPECT_EQ(moveHotkeys(system, first.held, {kF8, kF9}).warning, "");
    }
    Console moved;
    moved.others = {kK, kJ};
    EXPECT_EQ(moveHotkeys(moved, {}, {kK, kJ}).warning, "2 kept");
    Console bound;
    bound.others = {kF9};
    EXPECT_EQ(moveHotkeys(bound, {}, {kF8, kF9}).warning, "1 kept");
}

}  // namespace
}  // namespace veltrane
