// Moving the two actions' combinations as one step, against a stand-in for the system.
#include <gtest/gtest.h>

#include "model/hotkey_pair.h"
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
    HotkeyPair held, wanted;
    std::vector<Hotkey> others, grabbedOnce;
    std::string log;
    HotkeyPair after;
    std::vector<std::string> refused;
};

using Move = HotkeyMove (*)(HotkeyRegistry&, const HotkeyPair&, const HotkeyPair&);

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

TEST(HotkeyPair, MovesAsOneStepAndPutsThePreviousPairBack) {
    expectMoves(moveHotkeys, {
        {"nothing changes", {kF8, kF9}, {kF8, kF9}, {}, {}, "", {kF8, kF9}, {}},
        {"start with nothing held", {}, {kF8, kF9}, {}, {}, "+T:Ctrl+Alt+F8 +B:Ctrl+Alt+F9", {kF8, kF9}, {}},
        {"one action changes", {kF8, kF9}, {kK, kF9}, {}, {}, "-T +T:Ctrl+Alt+K", {kK, kF9}, {}},
        {"swap in one step", {kF8, kF9}, {kF9, kF8}, {}, {},
         "-T -B +T:Ctrl+Alt+F9 +B:Ctrl+Alt+F8", {kF9, kF8}, {}},
        {"reset after toggle K, beacon F8", {kK, kF8}, {kF8, kF9}, {}, {},
         "-T -B +T:Ctrl+Alt+F8 +B:Ctrl+Alt+F9", {kF8, kF9}, {}},
        {"taken by another program", {kF8, kF9}, {kK, kF9}, {kK}, {},
         "-T !T:Ctrl+Alt+K +T:Ctrl+Alt+F8", {kF8, kF9}, {"Ctrl+Alt+K"}},
        {"second of two refused: both come back", {kF8, kF9}, {kK, kJ}, {kJ}, {},
         "-T -B +T:Ctrl+Alt+K !B:Ctrl+Shift+J -T +T:Ctrl+Alt+F8 +B:Ctrl+Alt+F9", {kF8, kF9}, {"Ctrl+Shift+J"}},
        {"both refused: both named", {kF8, kF9}, {kK, kJ}, {kJ, kK}, {},
         "-T -B !T:Ctrl+Alt+K !B:Ctrl+Shift+J +T:Ctrl+Alt+F8 +B:Ctrl+Alt+F9", {kF8, kF9},
         {"Ctrl+Alt+K", "Ctrl+Shift+J"}},
        {"swap half refused", {kF8, kF9}, {kF9, kK}, {kK}, {},
         "-T -B +T:Ctrl+Alt+F9 !B:Ctrl+Alt+K -T +T:Ctrl+Alt+F8 +B:Ctrl+Alt+F9", {kF8, kF9}, {"Ctrl+Alt+K"}},
        {"previous taken while free", {kF8, kF9}, {kK, kF9}, {kK}, {kF8},
         "-T !T:Ctrl+Alt+K !T:Ctrl+Alt+F8", {std::nullopt, kF9}, {"Ctrl+Alt+K", "Ctrl+Alt+F8"}},
        {"refused at start, refused again", {std::nullopt, kF9}, {kK, kF9}, {kK}, {},
         "!T:Ctrl+Alt+K", {std::nullopt, kF9}, {"Ctrl+Alt+K"}},
        {"refused at start, free now", {std::nullopt, kF9}, {kK, kF9}, {}, {}, "+T:Ctrl+Alt+K", {kK, kF9}, {}},
    });
}

TEST(HotkeyPair, TheStoredPairTakesWhatTheSystemAllows) {
    expectMoves(bindStoredHotkeys, {
        {"start, all free", {}, {kF8, kF9}, {}, {}, "+T:Ctrl+Alt+F8 +B:Ctrl+Alt+F9", {kF8, kF9}, {}},
        {"start, the highlight's taken: show/hide still works", {}, {kF8, kF9}, {kF9}, {},
         "+T:Ctrl+Alt+F8 !B:Ctrl+Alt+F9 -T +T:Ctrl+Alt+F8 !B:Ctrl+Alt+F9", {kF8, std::nullopt}, {"Ctrl+Alt+F9"}},
        {"back after a swap", {kF9, kF8}, {kF8, kF9}, {}, {}, "-T -B +T:Ctrl+Alt+F8 +B:Ctrl+Alt+F9", {kF8, kF9}, {}},
        {"back, one taken meanwhile", {kK, kF9}, {kF8, kF9}, {kF8}, {},
         "-T !T:Ctrl+Alt+F8 +T:Ctrl+Alt+K", {kK, kF9}, {"Ctrl+Alt+F8"}},
    });
}

TEST(HotkeyPair, WarningNamesEachRefusedCombination) {
    EXPECT_EQ(refusedWarning({}), "");
    EXPECT_EQ(refusedWarning({kK}), "Ctrl+Alt+K занята. Используйте кнопку редактора.");
    EXPECT_EQ(refusedWarning({kK, kJ}),
              "Ctrl+Alt+K занята. Используйте кнопку редактора. Ctrl+Shift+J занята. Используйте кнопку редактора.");
    const std::array<std::string, 2> names{"", "Ctrl+Alt+F9"};
    EXPECT_EQ(hotkeyNames({std::nullopt, kF9}), names);
}

// The move carries the registry's own words for what it refused: a system that keeps some
// combinations for itself says so, and a move that refused nothing has no warning.
TEST(HotkeyPair, TheMoveCarriesTheRegistrysWarning) {
    struct Console final : public testing::FakeHotkeys {
        std::string refusalWarning(const std::vector<Hotkey>& refused) const override {
            return std::to_string(refused.size()) + " kept";
        }
    };
    {
        testing::FakeHotkeys system;
        system.others = {kK};
        EXPECT_EQ(moveHotkeys(system, {}, {kK, kF9}).warning, "Ctrl+Alt+K занята. Используйте кнопку редактора.");
        EXPECT_EQ(moveHotkeys(system, {}, {kF8, kF9}).warning, "");
    }
    Console moved;
    moved.others = {kK, kJ};
    EXPECT_EQ(moveHotkeys(moved, {}, {kK, kJ}).warning, "2 kept");
    Console bound;
    bound.others = {kF9};
    EXPECT_EQ(bindStoredHotkeys(bound, {}, {kF8, kF9}).warning, "1 kept");
}

}  // namespace
}  // namespace veltrane
