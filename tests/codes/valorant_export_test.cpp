// Profiles made into Valorant codes: what the code carries comes back through the game's own
// format as the import reads it, and what it cannot carry is listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codes/import.h"
#include "codes/texts.h"
#include "codes/valorant_export.h"
#include "real_codes.h"

namespace veltrane::codes {
namespace {

using testing::valorantRows;

ValorantCrosshair decoded(std::string_view code) {
    Result<ValorantCrosshair> v = decodeValorant(code);
    EXPECT_TRUE(v) << code << ": " << (v ? "" : v.error->text);
    return v.value;
}

const ValorantLines& shownLines(const ValorantCrosshair& v) {
    auto visible = [](const ValorantLines& l) { return l.on && l.length > 0 && l.thickness > 0 && l.opacity > 0; };
    return visible(v.inner) ? v.inner : v.outer;
}

// Each published code made a profile and the profile a code again: the settings the profile
// carries are the published code's, field by field, as the import reads both.
TEST(ExportValorant, PublishedCodesComeBackFieldByField) {
    for (const auto& row : valorantRows()) {
        SCOPED_TRACE(std::string(row.code) + " (" + std::string(row.note) + ")");
        const ValorantCrosshair in = decoded(row.code);
        Result<Imported> profile = importCode(row.code, 1080);
        ASSERT_TRUE(profile);
        Result<ValorantExported> exported = exportValorant(profile.value.profile, 1080);
        ASSERT_TRUE(exported) << exported.error->text;
        const ValorantCrosshair out = decoded(exported.value.code);
        EXPECT_EQ(out, exported.value.values);
        EXPECT_EQ(valorantColor(out), valorantColor(in));
        EXPECT_EQ(out.colorIndex, in.colorIndex == 8 && valorantColor(in) == valorantColor(ValorantCrosshair{}) ? 0
                                                                                                                : in.colorIndex);
        EXPECT_EQ(out.outlines, in.outlines);
        if (in.outlines) EXPECT_EQ(out.outlineThickness, in.outlineThickness);
        if (in.outlines) EXPECT_EQ(out.outlineOpacity, 1);
        EXPECT_EQ(out.dot, in.dot && in.dotOpacity > 0);
        if (out.dot) EXPECT_EQ(out.dotThickness, in.dotThickness);
        const ValorantLines& lines = shownLines(in);
        EXPECT_TRUE(out.inner.on);
        EXPECT_FALSE(out.outer.on);
        EXPECT_EQ(out.inner.thickness, lines.thickness);
        EXPECT_EQ(out.inner.length, lines.length);
        EXPECT_EQ(out.inner.offset, lines.offset);
        const double upright = lines.verticalApart ? lines.verticalLength : lines.length;
        EXPECT_EQ(out.inner.verticalApart ? out.inner.verticalLength : out.inner.length, upright);
        EXPECT_DOUBLE_EQ(out.inner.opacity, lines.opacity);
        EXPECT_FALSE(out.inner.movementError || out.inner.firingError);
    }
}

// Codes written out: the keys whose values differ from the game's defaults.
TEST(ExportValorant, CodesAreTheGameKeysOfTheProfile) {
    const struct {
        std::string_view source;  // a published code whose profile is exported
        int height;
        std::string code;
    } cases[] = {
        {"0;P;c;5;h;0;m;1;0l;4;0o;2;0a;1;0f;0;1b;0", 1080, "0;P;c;5;h;0;0l;4;0o;2;0a;1;0f;0;1b;0"},
        {"0;P;c;8;u;12AB34FF", 1080, "0;P;c;8;u;12AB34FF;o;1;0f;0;1b;0"},
        {"0;P;0g;1;0l;4;0v;9", 1080, "0;P;o;1;0l;4;0v;9;0g;1;0f;0;1b;0"},
        {"0;P;c;5;o;1;d;1;z;3;0t;4;0l;1;0o;2;0a;1", 1080, "0;P;c;5;o;1;d;1;z;3;0t;4;0l;1;0o;2;0a;1;0f;0;1b;0"},
        // The profile of a 2160-line screen has twice the pixels; the code has the game's.
        {"0;P;c;5;o;1;d;1;z;3;0t;4;0l;1;0o;2;0a;1", 2160, "0;P;c;5;o;1;d;1;z;3;0t;4;0l;1;0o;2;0a;1;0f;0;1b;0"},
    };
    for (const auto& c : cases) {
        Result<Imported> profile = importCode(c.source, c.height);
        ASSERT_TRUE(profile) << c.source;
        Result<ValorantExported> exported = exportValorant(profile.value.profile, c.height);
        ASSERT_TRUE(exported) << c.source;
        EXPECT_EQ(exported.value.code, c.code) << c.source;
        EXPECT_EQ(exported.value.lost, std::vector<std::string>{}) << c.source;
    }
}

Profile crossProfile() {
    return importCode("0;P;c;5;h;0;m;1;0l;4;0o;2;0a;1;0f;0;1b;0", 1080).value.profile;
}

TEST(ExportValorant, ListsWhatTheCodeCannotCarry) {
    struct Case {
        std::string what;
        void (*change)(Profile&);
        std::vector<std::string_view> lost;
    };
    const std::string tooLong = std::string(kLostValorantLimit) + "длина линий 30 px, показано 20 px";
    const Case cases[] = {
        {"nothing", [](Profile&) {}, {}},
        {"longer vertical arms: the game's vertical length", [](Profile& p) { p.Arms[0].Length = p.Arms[2].Length = 7; }, {}},
        {"T form", [](Profile& p) { p.Arms[0].On = false; }, {kLostValorantArmSet}},
        {"side lines alone: no vertical length", [](Profile& p) { p.Arms[0].On = p.Arms[2].On = false; }, {}},
        {"one longer up arm", [](Profile& p) { p.Arms[0].Length = 6; }, {kLostValorantUnequal}},
        {"wider side arms", [](Profile& p) { p.Arms[1].Width = p.Arms[3].Width = 4; }, {kLostValorantUnequal}},
        {"fraction", [](Profile& p) { for (Arm& a : p.Arms) a.Length = 2.5; }, {kLostFraction}},
        {"turned", [](Profile& p) { p.Angle = 45; }, {kLostAngle}},
        {"wedges", [](Profile& p) { p.ArmForm = ArmForm::Triangle; }, {kLostWedges}},
        {"rounded", [](Profile& p) { p.Rounded = true; }, {kLostRounded}},
        {"ring", [](Profile& p) { p.Ring.On = true; }, {kLostRing}},
        {"red outline", [](Profile& p) { p.Outline = 1, p.OutlineColor = "#FF0000"_color; }, {kLostValorantOutlineColor}},
        {"own dot", [](Profile& p) { p.Dot.On = true, p.Dot.Size = 1, p.Dot.Color = "#FF0000"_color, p.SquareDot = false; },
         {kLostValorantDotColor, kLostRoundDot}},
    };
    for (const Case& c : cases) {
        Profile p = crossProfile();
        c.change(p);
        ASSERT_TRUE(valid(p)) << c.what;
        Result<ValorantExported> exported = exportValorant(p, 1080);
        ASSERT_TRUE(exported) << c.what;
        std::vector<std::string> lost(c.lost.begin(), c.lost.end());
        EXPECT_EQ(exported.value.lost, lost) << c.what;
        EXPECT_TRUE(decodeValorant(exported.value.code)) << c.what;
    }
    Profile p = crossProfile();
    for (Arm& a : p.Arms) a.Length = 30;
    Result<ValorantExported> exported = exportValorant(p, 1080);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported.value.lost, (std::vector<std::string>{tooLong}));
    EXPECT_EQ(exported.value.values.inner.length, 20);
}

TEST(ExportValorant, ADotAloneHasNoLines) {
    Profile p = crossProfile();
    for (Arm& a : p.Arms) a.On = false;
    p.Dot = {true, 1.5, 1, p.Color};
    p.SquareDot = true;
    Result<ValorantExported> exported = exportValorant(p, 1080);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported.value.code, "0;P;c;5;h;0;d;1;z;3;0b;0;1b;0");
    EXPECT_EQ(exported.value.lost, std::vector<std::string>{});
}

TEST(ExportValorant, RefusesPictureProfilesAndOnesWithoutLinesOrDot) {
    Profile picture = crossProfile();
    picture.ImageID = std::string(64, 'a');
    picture.ImageSize = 32;
    Result<ValorantExported> a = exportValorant(picture, 1080);
    ASSERT_FALSE(a);
    EXPECT_EQ(a.error->text, "Прицел из картинки нельзя передать кодом Valorant");

    Profile ringOnly = crossProfile();
    for (Arm& arm : ringOnly.Arms) arm.On = false;
    ringOnly.Ring.On = true;
    Result<ValorantExported> b = exportValorant(ringOnly, 1080);
    ASSERT_FALSE(b);
    EXPECT_EQ(b.error->text, "В прицеле нет ни линий, ни точки: коду Valorant нечего передать (колец в Valorant нет)");
}

}  // namespace
}  // namespace veltrane::codes
