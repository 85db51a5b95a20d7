// Which profile the overlay draws while live frames come from the editor, and when the
// stored one comes back.
#include "desktop/live_view.h"

#include <gtest/gtest.h>

#include <string>

#include "server/live_profile.h"  // LiveFrame only: the hand-over itself is tested with the service

namespace veltrane {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::microseconds;

Profile named(const char* name, const char* colour) {
    Profile profile = defaults().Profiles[1];
    profile.Name = name;
    profile.Color = Color::of(colour).value();
    return profile;
}

State stored() {
    State state = defaults();
    state.Profiles = {named("Первый", "#111111"), named("Второй", "#222222"), named("Третий", "#333333")};
    state.Active = 1;
    state.Visible = false;  // hidden by the player: a live frame does not show it
    state.GameBar = true;
    state.X = -12;
    state.Y = 34;
    return state;
}

TEST(LiveScreen, TableOfFramesAndAges) {
    const Clock::time_point t0{std::chrono::seconds(1000)};
    const Profile live = named("Второй", "#00ff00");
    struct Case {
        const char* name;
        std::optional<LiveFrame> frame;
        std::int64_t active;
        Clock::duration age;
        const char* colours[3];  // of the three profiles drawn from
        std::optional<milliseconds> timeLeft;
    } const cases[] = {
        {"no frame", std::nullopt, 1, {}, {"#111111", "#222222", "#333333"}, std::nullopt},
        {"just arrived", LiveFrame{live, t0}, 1, {}, {"#111111", "#00ff00", "#333333"}, milliseconds(2000)},
        {"replaces the active one only", LiveFrame{live, t0}, 2, milliseconds(500),
         {"#111111", "#222222", "#00ff00"}, milliseconds(1500)},
        {"one millisecond left", LiveFrame{live, t0}, 1, milliseconds(1999), {"#111111", "#00ff00", "#333333"},
         milliseconds(1)},
        {"part of a millisecond left counts as one", LiveFrame{live, t0}, 1, microseconds(1'999'001),
         {"#111111", "#00ff00", "#333333"}, milliseconds(1)},
        {"exactly two seconds old", LiveFrame{live, t0}, 1, milliseconds(2000), {"#111111", "#222222", "#333333"},
         std::nullopt},
        {"long gone", LiveFrame{live, t0}, 1, std::chrono::seconds(60), {"#111111", "#222222", "#333333"},
         std::nullopt},
        {"active out of range", LiveFrame{live, t0}, 3, {}, {"#111111", "#222222", "#333333"}, std::nullopt},
        {"negative active", LiveFrame{live, t0}, -1, {}, {"#111111", "#222222", "#333333"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State screen = stored();
        screen.Active = c.active;
        const LiveScreen shown = liveScreen(screen, c.frame, t0 + c.age);
        ASSERT_EQ(shown.state.Profiles.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(shown.state.Profiles[i].Color, c.colours[i]) << i;
        EXPECT_EQ(shown.timeLeft, c.timeLeft);
        // Only the profile changes: visibility, output, place and choice stay the stored ones.
        EXPECT_EQ(shown.state.Active, c.active);
        EXPECT_FALSE(shown.state.Visible);
        EXPECT_TRUE(shown.state.GameBar);
        EXPECT_EQ(shown.state.X, -12);
        EXPECT_EQ(shown.state.Y, 34);
    }
}

TEST(LiveScreen, TheLiveProfileIsDrawnWhole) {
    const Clock::time_point t0{std::chrono::seconds(5)};
    Profile live = named("Живой", "#abcdef");
    live.Opacity = 0.25;
    live.Angle = 45;
    live.Arms[2].Length = 17;
    const LiveScreen shown = liveScreen(stored(), LiveFrame{live, t0}, t0);
    EXPECT_EQ(shown.state.Profiles[1], live);
}

}  // namespace
}  // namespace veltrane
