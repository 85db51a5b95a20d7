/*
 * Checks valid() for a single Profile and for a whole State at the edges of what they accept, then
 * pins the factory state itself. Each table row holds a label, a function that alters a fresh copy
 * of a factory value, and the verdict expected afterwards; the loops apply the change and print
 * the label on a mismatch. The unaltered factory values are rows too and must pass, so a refusal
 * elsewhere comes from the fields that row touched. The tables also lean on the factory state
 * having four profiles, which the last test confirms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "model/profile.h"

namespace veltrane {
namespace {

// One row of the profile table: the change runs on a private copy, and the flag is the verdict
// expected after it. A row should leave no second fault behind, or a refusal would no longer show
// which rule caused it.
struct ProfileCase {
    const char* name;
    std::function<void(Profile&)> change;
    bool valid;
};

// The count is in copies, not bytes: a two-byte letter repeated 40 times gives 80 bytes. A count
// of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Name length is counted in characters with the outer spaces included: a space, 39 letters and a
// space make 41 and fail, while 38 letters between two spaces make 40 and pass. A byte that is not
// valid UTF-8 counts as one character. Parts that are switched off or never drawn are still
// checked, as the zero arm length and zero dot width show. Image fields are different: a zero size
// passes without an image id and fails with one. NaN needs its own row because comparisons with it
// are false, so a check written as "below the minimum or above the maximum" would let it through.
const ProfileCase kProfileCases[] = {
    {"factory profile", [](Profile&) {}, true},
    {"40 Cyrillic letters (80 bytes)", [](Profile& p) { p.Name = repeat("ж", 40); }, true},
    {"41 Cyrillic letters", [](Profile& p) { p.Name = repeat("ж", 41); }, false},
    {"spaces only", [](Profile& p) { p.Name = "   "; }, false},
    {"empty name", [](Profile& p) { p.Name = ""; }, false},
    {"no-break spaces only", [](Profile& p) { p.Name = "\u00a0\u3000"; }, false},
    {"leading and trailing spaces count toward 40", [](Profile& p) { p.Name = " " + repeat("a", 39) + " "; }, false},
    {"spaces around 38 letters", [](Profile& p) { p.Name = " " + repeat("a", 38) + " "; }, true},
    {"40 invalid bytes count one each", [](Profile& p) { p.Name = repeat("\xff", 40); }, true},
    {"41 invalid bytes", [](Profile& p) { p.Name = repeat("\xff", 41); }, false},
    // Texts that name no colour are refused when read (color_test.cpp); what is left is a
    // colour that JSON left out.
    {"colour lower case", [](Profile& p) { p.Color = "#a9ffd6"_color; }, true},
    {"colour mixed case", [](Profile& p) { p.Color = "#A9fFd6"_color; }, true},
    {"no colour", [](Profile& p) { p.Color = Color(); }, false},
    {"no outline colour", [](Profile& p) { p.OutlineColor = Color(); }, false},
    {"no dot colour", [](Profile& p) { p.Dot.Color = Color(); }, false},
    {"no ring colour", [](Profile& p) { p.Ring.Color = Color(); }, false},
    {"angle -180", [](Profile& p) { p.Angle = -180; }, true},
    {"angle 180", [](Profile& p) { p.Angle = 180; }, true},
    {"angle 180.01", [](Profile& p) { p.Angle = 180.01; }, false},
    {"angle NaN", [](Profile& p) { p.Angle = std::nan(""); }, false},
    {"outline 6", [](Profile& p) { p.Outline = 6; }, true},
    {"outline 6.25", [](Profile& p) { p.Outline = 6.25; }, false},
    {"outline negative", [](Profile& p) { p.Outline = -0.25; }, false},
    {"opacity 1", [](Profile& p) { p.Opacity = 1; }, true},
    {"opacity 100", [](Profile& p) { p.Opacity = 100; }, true},
    {"opacity 0", [](Profile& p) { p.Opacity = 0; }, false},
    {"opacity 100.5", [](Profile& p) { p.Opacity = 100.5; }, false},
    {"switched-off arm with length 0", [](Profile& p) { p.Arms[2].Length = 0; }, false},
    {"arm length 80", [](Profile& p) { p.Arms[0].Length = 80; }, true},
    {"arm length 80.25", [](Profile& p) { p.Arms[0].Length = 80.25; }, false},
    {"arm width 0.25", [](Profile& p) { p.Arms[1].Width = 0.25; }, true},
    {"arm width 20.25", [](Profile& p) { p.Arms[1].Width = 20.25; }, false},
    {"arm gap 0", [](Profile& p) { p.Arms[3].Gap = 0; }, true},
    {"arm gap 64.25", [](Profile& p) { p.Arms[3].Gap = 64.25; }, false},
    {"dot width 0 although never drawn", [](Profile& p) { p.Dot.Width = 0; }, false},
    {"dot size 64", [](Profile& p) { p.Dot.Size = 64; }, true},
    {"ring size 0.2", [](Profile& p) { p.Ring.Size = 0.2; }, false},
    {"ring width 20", [](Profile& p) { p.Ring.Width = 20; }, true},
    {"vector profile with zero image fields", [](Profile& p) { p.ImageSize = 0; p.AnchorX = 0; }, true},
    {"image id with zero size", [](Profile& p) { p.ImageID = std::string(64, 'a'); }, false},
    {"image profile", [](Profile& p) { p.ImageID = std::string(64, 'a'); p.ImageSize = 160; p.AnchorX = 1; p.AnchorY = 0; }, true},
    {"image size 161", [](Profile& p) { p.ImageID = std::string(64, 'a'); p.ImageSize = 161; }, false},
    {"image anchor above 1", [](Profile& p) { p.ImageID = std::string(64, 'a'); p.ImageSize = 1; p.AnchorY = 1.01; }, false},
    {"upper-case image id", [](Profile& p) { p.ImageID = std::string(64, 'A'); p.ImageSize = 5; }, false},
    {"63-character image id", [](Profile& p) { p.ImageID = std::string(63, 'a'); p.ImageSize = 5; }, false},
    {"ring forms", [](Profile& p) { p.RingForm = RingForm::Corners; }, true},
    {"arm form triangle", [](Profile& p) { p.ArmForm = ArmForm::Triangle; }, true},
};

TEST(ProfileValid, Table) {
    for (const auto& c : kProfileCases) {
        // Taking a new copy on each pass keeps one row's change from reaching the next.
        Profile p = defaults().Profiles[1];
        c.change(p);
        // EXPECT rather than ASSERT, so one wrong row does not hide the results of the rows after
        // it.
        EXPECT_EQ(valid(p), c.valid) << c.name;
    }
}

// The same scheme for a whole state, where a change may reach into its profiles.
struct StateCase {
    const char* name;
    std::function<void(State&)> change;
    bool valid;
};

// With four factory profiles the last usable Active is 3, and 4 is the first refused. Growing to
// 64 keeps those four and adds 60 copies of the base profile, so equal names do not make a state
// invalid; addsDuplicateName deals with names separately. A fault in a single profile refuses the
// whole state.
const StateCase kStateCases[] = {
    {"factory state", [](State&) {}, true},
    {"no profiles", [](State& s) { s.Profiles.clear(); }, false},
    {"64 profiles", [](State& s) { s.Profiles.resize(64, baseProfile()); }, true},
    {"65 profiles", [](State& s) { s.Profiles.resize(65, baseProfile()); }, false},
    {"active equal to the count", [](State& s) { s.Active = 4; }, false},
    {"active last", [](State& s) { s.Active = 3; }, true},
    {"active negative", [](State& s) { s.Active = -1; }, false},
    {"version 2", [](State& s) { s.Version = 2; }, false},
    {"version 0", [](State& s) { s.Version = 0; }, false},
    {"X 4096", [](State& s) { s.X = 4096; }, true},
    {"X -4096", [](State& s) { s.X = -4096; }, true},
    {"Y 4097", [](State& s) { s.Y = 4097; }, false},
    {"X -4097", [](State& s) { s.X = -4097; }, false},
    {"256-byte monitor", [](State& s) { s.Monitor = std::string(256, 'm'); }, true},
    {"257-byte monitor", [](State& s) { s.Monitor = std::string(257, 'm'); }, false},
    {"one invalid profile", [](State& s) { s.Profiles[2].Opacity = 0; }, false},
    {"visible and game bar are free", [](State& s) { s.Visible = false; s.GameBar = true; }, true},
};

TEST(StateValid, Table) {
    for (const auto& c : kStateCases) {
        State s = defaults();
        c.change(s);
        EXPECT_EQ(valid(s), c.valid) << c.name;
    }
}

TEST(Defaults, FactoryState) {
    const State s = defaults();
    EXPECT_EQ(s.Version, 1);
    EXPECT_TRUE(s.Visible);
    EXPECT_FALSE(s.GameBar);
    // ASSERT stops the test here, because the indexing below would read past the end of a shorter
    // list.
    ASSERT_EQ(s.Profiles.size(), 4u);
    EXPECT_EQ(s.Profiles[0].Name, "Простая точка");
    EXPECT_EQ(s.Profiles[1].Name, "Вектор");
    EXPECT_EQ(s.Profiles[2].Name, "Орбита");
    EXPECT_EQ(s.Profiles[3].Name, "Импульс");
    EXPECT_EQ(s.Profiles[3].Dot.Color, "#FFB99E");
    // The base profile that pads the lists in the table above is the first factory profile, so the
    // padding is valid by itself.
    EXPECT_EQ(s.Profiles[0], baseProfile());
    EXPECT_TRUE(valid(s));
}

}  // namespace
}  // namespace veltrane
