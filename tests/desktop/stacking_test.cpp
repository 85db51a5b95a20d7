// Whether a window above the crosshair covers it, and when the program raises it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/stacking.h"

namespace veltrane {
namespace {

constexpr ScreenRect kOverlay{900, 500, 964, 564};  // a 64-pixel crosshair

WindowAbove shown(ScreenRect bounds) { return WindowAbove{true, false, false, false, bounds}; }

TEST(Stacking, OnlyAWindowSeenOverTheCrosshairCoversIt) {
    struct Case {
        const char* name;
        std::vector<WindowAbove> above;
        bool covered;
    };
    WindowAbove hidden = shown({0, 0, 1920, 1080});
    hidden.visible = false;
    WindowAbove cloaked = shown({0, 0, 1920, 1080});
    cloaked.cloaked = true;
    WindowAbove inputOnly = shown({0, 0, 1920, 1080});
    inputOnly.inputOnly = true;
    WindowAbove menu = shown({880, 480, 1100, 700});
    menu.ownProcess = true;
    const std::vector<Case> cases = {
        {"nothing above", {}, false},
        {"a full-screen game", {shown({0, 0, 1920, 1080})}, true},
        {"one pixel over the top-left corner", {shown({899, 499, 901, 501})}, true},
        {"one pixel over the bottom-right corner", {shown({963, 563, 2000, 2000})}, true},
        {"touching the right edge only", {shown({964, 500, 1000, 564})}, false},
        {"touching the bottom edge only", {shown({900, 564, 964, 600})}, false},
        {"ending just left of it", {shown({0, 0, 900, 1080})}, false},
        {"ending just above it", {shown({0, 0, 1920, 500})}, false},
        {"an empty rectangle inside it", {shown({930, 530, 930, 540})}, false},
        {"minimised (parked far off the screen)", {shown({-32000, -32000, -31840, -31972})}, false},
        {"hidden", {hidden}, false},
        {"cloaked", {cloaked}, false},
        {"input-only", {inputOnly}, false},
        {"the program's own tray menu", {menu}, false},
        {"hidden ones, then a visible one beside, then one over it",
         {hidden, cloaked, shown({0, 0, 100, 100}), shown({950, 550, 960, 560})}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(covered(c.above, kOverlay), c.covered) << c.name;
}

using Cause = ZOrderWatch::Cause;
using std::chrono::milliseconds;

struct Look {
    int at;  // ms since the start
    Cause cause;
    bool covered;
    bool raise;
    std::optional<int> again;  // ms
};

void run(const char* name, const std::vector<Look>& looks) {
    ZOrderWatch watch;
    const ZOrderWatch::Clock::time_point start{std::chrono::hours(1)};
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const Look& look = looks[i];
        const ZOrderWatch::Step step = watch.look(look.cause, look.covered, start + milliseconds(look.at));
        EXPECT_EQ(step.raise, look.raise) << name << ", look " << i;
        const std::optional<int> again =
            step.again ? std::optional<int>(static_cast<int>(step.again->count())) : std::nullopt;
        EXPECT_EQ(again, look.again) << name << ", look " << i;
    }
}

TEST(Stacking, EachEventRaisesWhenCoveredAndLooksOnceMore) {
    run("a game comes to the front above the crosshair, then re-asserts its place",
        {{0, Cause::Change, true, true, 400},
         {400, Cause::Timer, true, true, std::nullopt},
         {2000, Cause::Timer, false, false, std::nullopt}});
    run("nothing covers it: no raise, one more look, then nothing",
        {{0, Cause::Change, false, false, 400}, {400, Cause::Timer, false, false, std::nullopt}});
    run("events while the look is due keep the sooner timer",
        {{0, Cause::Change, false, false, 400},
         {100, Cause::Change, false, false, std::nullopt},
         {399, Cause::Change, true, true, std::nullopt},
         {400, Cause::Timer, false, false, std::nullopt},
         {500, Cause::Change, false, false, 400}});
}

TEST(Stacking, ANewWindowInFrontRaisesWhatTheOrderShowsAndOnceMoreLater) {
    run("the window in front does not cover it as the system's order shows: raised all the same, twice",
        {{0, Cause::Foreground, false, true, 400},
         {400, Cause::Timer, false, true, std::nullopt},
         {900, Cause::Change, false, false, 400},
         {1300, Cause::Timer, false, false, std::nullopt}});
    run("a change between the two keeps the foreground's second raise",
        {{0, Cause::Foreground, false, true, 400},
         {100, Cause::Change, false, false, std::nullopt},
         {400, Cause::Timer, false, true, std::nullopt}});
    run("held back by the limit, the foreground's raise comes when the limit lets go",
        {{0, Cause::Change, true, true, 400},
         {10, Cause::Change, true, true, std::nullopt},
         {20, Cause::Change, true, true, std::nullopt},
         {30, Cause::Change, true, true, std::nullopt},
         {40, Cause::Foreground, false, false, std::nullopt},
         {400, Cause::Timer, false, false, 600},
         {1000, Cause::Timer, false, true, std::nullopt}});
}

TEST(Stacking, AGameThatFightsForTheTopGetsFourRaisesASecond) {
    run("four raises within the second, then the next once the first is a second old",
        {{0, Cause::Change, true, true, 400},
         {10, Cause::Change, true, true, std::nullopt},
         {20, Cause::Change, true, true, std::nullopt},
         {30, Cause::Change, true, true, std::nullopt},
         {40, Cause::Change, true, false, std::nullopt},   // the follow-up at 400 comes sooner
         {400, Cause::Timer, true, false, 600},           // held back until the raise at 0 ages
         {500, Cause::Change, true, false, std::nullopt},  // the timer for 1000 already stands
         {1000, Cause::Timer, true, true, std::nullopt},
         {1010, Cause::Change, true, true, 400},
         {1020, Cause::Change, true, true, std::nullopt},
         {1030, Cause::Change, true, true, std::nullopt},
         {1040, Cause::Change, true, false, std::nullopt},
         {1410, Cause::Timer, true, false, 590},
         {2000, Cause::Timer, false, false, std::nullopt}});
}

}  // namespace
}  // namespace veltrane
