// Profiles made from codes: what the game draws, at the code's screen height and scaled to
// the monitor, and CS2 codes made from those profiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codes/base57.h"
#include "codes/cs2_export.h"
#include "codes/import.h"
#include "codes/limits.h"
#include "codes/texts.h"
#include "real_codes.h"

namespace veltrane::codes {
namespace {

using testing::cs2Rows;
using testing::csgoRows;
using testing::pixelLegacyRows;
using testing::valorantRows;

// What a profile must show: arms (up, right, down, left as on/length), width, gap, dot.
struct Expected {
    std::string code;
    int height;
    std::string name;
    std::string color;
    double opacity;
    std::array<double, 4> lengths;  // 0: the arm is off
    double width;
    double gap;
    double dotSize;  // 0: no dot
    double outline;
    std::vector<std::string_view> lost;
};

Imported imported(const std::string& code, int height) {
    Result<Imported> result = importCode(code, height);
    EXPECT_TRUE(result) << code << ": " << (result ? "" : result.error->text);
    return result.value;
}

void expectProfile(const Expected& e) {
    SCOPED_TRACE(e.code + " at " + std::to_string(e.height));
    Imported got = imported(e.code, e.height);
    const Profile& p = got.profile;
    EXPECT_TRUE(valid(p));
    EXPECT_EQ(p.Name, e.name);
    EXPECT_EQ(p.Color, e.color);
    EXPECT_DOUBLE_EQ(p.Opacity, e.opacity);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p.Arms[i].On, e.lengths[i] > 0) << "arm " << i;
        if (!p.Arms[i].On) continue;
        EXPECT_DOUBLE_EQ(p.Arms[i].Length, e.lengths[i]) << "arm " << i;
        EXPECT_DOUBLE_EQ(p.Arms[i].Width, e.width) << "arm " << i;
        EXPECT_DOUBLE_EQ(p.Arms[i].Gap, e.gap) << "arm " << i;
    }
    EXPECT_EQ(p.Dot.On, e.dotSize > 0);
    if (e.dotSize > 0) {
        EXPECT_DOUBLE_EQ(p.Dot.Size, e.dotSize);
        EXPECT_TRUE(p.SquareDot);
        EXPECT_EQ(p.Dot.Color, e.color);
    }
    EXPECT_DOUBLE_EQ(p.Outline, e.outline);
    std::vector<std::string> lost(e.lost.begin(), e.lost.end());
    EXPECT_EQ(got.lost, lost);
}

TEST(Mapping, RealCodesDrawWhatTheGameDraws) {
    const Expected cases[] = {
        // A static cross at the height it was made for, then scaled by 1.5 (halves to even).
        {"CSmruJvT2oNMbuQTnT7AxpUbmoAippt23rntOEkDXkT7wL", 960, "CS2 · 2 px, зелёный", "#25FF00", 100,
         {2, 2, 2, 2}, 2, 1, 0, 0, {}},
        {"CSmruJvT2oNMbuQTnT7AxpUbmoAippt23rntOEkDXkT7wL", 1440, "CS2 · 3 px, зелёный", "#25FF00", 100,
         {3, 3, 3, 3}, 3, 2, 0, 0, {}},
        // On a quarter of the height the 2 px arms would round away; they keep one pixel.
        {"CSmruJvT2oNMbuQTnT7AxpUbmoAippt23rntOEkDXkT7wL", 240, "CS2 · 1 px, зелёный", "#25FF00", 100,
         {1, 1, 1, 1}, 1, 0, 0, 0, {}},
        // The classic dynamic style at rest: 5 px arms, a 1 px square dot; at 1080 lines 7 px.
        {"CSvbPubOq37zTGqtsPTP5QTrp5CB4xFXiKRLfzJsm49ZRe", 768, "CS2 · 5 px, красный", "#FF0000", 100,
         {5, 5, 5, 5}, 1, 0, 0.5, 0, {kLostDynamic, kLostSplit}},
        {"CSvbPubOq37zTGqtsPTP5QTrp5CB4xFXiKRLfzJsm49ZRe", 1080, "CS2 · 7 px, красный", "#FF0000", 100,
         {7, 7, 7, 7}, 1, 0, 0.5, 0, {kLostDynamic, kLostSplit}},
        // CS:GO: 480ths of the screen (4.6 → 10 px, 1.2 → 3 px at 1080 lines), gap 4 + (-1.3)
        // → 2 px, T form, 2 px outline, alpha 137 → 53.7 %.
        {"CSGO-Cn37R-YE7vo-pLCAL-aURmZ-z6zkG", 1080, "CS:GO · 10 px, фиолетовый", "#AF51D5", 53.7,
         {0, 10, 10, 10}, 3, 2, 1.5, 2, {kLostDynamic, kLostSplit}},
        // Colour 1 is CS:GO's green; without cl_crosshairusealpha the game adds colours.
        {"CSGO-LibdP-VCVEd-ESayK-rSivi-2UBtG", 1080, "CS:GO · 11 px, зелёный", "#32FA32", 78.4,
         {11, 11, 11, 11}, 1, 5, 0, 0, {kLostAdditive, kLostDynamic}},
        // 10 × 2.25 = 22.5 rounds to 22; a negative gap of -2.2 leaves 4 - 2.2 → 1 px.
        {"CSGO-WsnnD-eHaMw-QNDf9-oxuDh-ydOUD", 1080, "CS:GO · 22 px, зелёный", "#32FA32", 78.4,
         {22, 22, 22, 22}, 1, 1, 0, 1, {kLostDynamic, kLostSplit, kLostFollowRecoil}},
        // Valorant's pixels are for 1080 lines.
        {"0;P;c;5;h;0;m;1;0l;4;0o;2;0a;1;0f;0;1b;0", 1080, "Valorant · 4 px, голубой", "#00FFFF", 100,
         {4, 4, 4, 4}, 2, 2, 0, 0, {}},
        {"0", 1080, "Valorant · 6 px, белый", "#FFFFFF", 80, {6, 6, 6, 6}, 2, 3, 0, 1,
         {kLostOuterLines, kLostDynamic, kLostOutlineAlpha}},
        {"0;P;0g;1;0l;4;0v;9", 2160, "Valorant · 18 px, белый", "#FFFFFF", 80, {18, 8, 18, 8}, 4, 6, 0, 2,
         {kLostOuterLines, kLostDynamic, kLostOutlineAlpha}},
        {"0;P;c;5;o;1;d;1;z;3;0t;4;0l;1;0o;2;0a;1", 1080, "Valorant · 1 px, голубой", "#00FFFF", 100,
         {1, 1, 1, 1}, 4, 2, 1.5, 1, {kLostOuterLines, kLostDynamic}},
    };
    for (const Expected& e : cases) expectProfile(e);
}

TEST(Mapping, SquareStyleBecomesASquareRing) {
    // Static square: the band reaches gap + thickness, so its centre line is at 25 + 10.
    Imported got = imported("CSGO-G8oAC-RyvWc-Hi3CZ-voSwn-QJbfE", 768);
    const Profile& p = got.profile;
    EXPECT_EQ(p.Name, "CS:GO · кольцо, серый");
    EXPECT_TRUE(p.Ring.On);
    EXPECT_EQ(p.RingForm, RingForm::Square);
    EXPECT_DOUBLE_EQ(p.Ring.Size, 35);
    EXPECT_DOUBLE_EQ(p.Ring.Width, 20);
    EXPECT_TRUE(p.Dot.On);
    for (const Arm& arm : p.Arms) EXPECT_FALSE(arm.On);
    EXPECT_TRUE(valid(p));
}

PixelCrosshair crossAt1080(int gap, int length, bool tStyle = false) {
    PixelCrosshair v;
    v.screenHeight = 1080;
    v.gap = gap;
    v.length = length;
    v.tStyle = tStyle;
    v.thickness = 2;
    return v;
}

TEST(Mapping, NegativeGapMakesTheArmsMeet) {
    struct Case {
        int gap, length;
        double wantGap, wantLength;
    };
    // Opposite arms crossing the centre: what shows is their union.
    const Case cases[] = {{-2, 5, 0, 3}, {-3, 5, 0, 3}, {-4, 5, 0, 4}, {-5, 5, 0, 5}, {-7, 3, 4, 3}, {0, 5, 0, 5}};
    for (const Case& c : cases) {
        Imported got = imported(encodeCs2(crossAt1080(c.gap, c.length)), 1080);
        EXPECT_DOUBLE_EQ(got.profile.Arms[1].Gap, c.wantGap) << c.gap << " " << c.length;
        EXPECT_DOUBLE_EQ(got.profile.Arms[1].Length, c.wantLength) << c.gap << " " << c.length;
        EXPECT_TRUE(got.lost.empty());
    }
    Imported t = imported(encodeCs2(crossAt1080(-2, 5, true)), 1080);
    EXPECT_FALSE(t.profile.Arms[0].On);
    EXPECT_EQ(t.lost, std::vector<std::string>{std::string(kLostTNegativeGap)});
}

TEST(Mapping, SizesBeyondTheProfileRangesAreBroughtInAndListed) {
    Imported got = imported(encodeCs2(crossAt1080(100, 255)), 1080);
    EXPECT_TRUE(valid(got.profile));
    EXPECT_DOUBLE_EQ(got.profile.Arms[0].Length, 80);
    EXPECT_DOUBLE_EQ(got.profile.Arms[0].Gap, 64);
    const std::vector<std::string> lost = {
        std::string(kLostClamped) + "длина линий 255 px, показано 80 px",
        std::string(kLostClamped) + "зазор 100 px, показано 64 px",
    };
    EXPECT_EQ(got.lost, lost);
}

// A CS:GO record (version 1) as its code; the record's bytes as csgo_code.h lays them out.
std::string csgoCode(std::array<std::uint8_t, kLegacyBytes> record) {
    record[1] = 1;
    record[0] = checksum(record);
    std::string chars = encodeBase57(record, kLegacyChars);
    std::string code = "CSGO";
    for (std::size_t g = 0; g < kLegacyGroups; ++g) code += "-" + chars.substr(g * kLegacyGroupChars, kLegacyGroupChars);
    return code;
}

// Colour index 1 with its own alpha 255, thickness 1.0, the given style and length (tenths).
std::string csgoCross(int style, int lengthTenths) {
    std::array<std::uint8_t, kLegacyBytes> b{};
    b[4] = 50, b[5] = 250, b[6] = 50, b[7] = 255;
    b[10] = 1;
    b[12] = 10;
    b[13] = static_cast<std::uint8_t>((style << 1) | 0x40);
    b[14] = static_cast<std::uint8_t>(lengthTenths);
    return csgoCode(b);
}

TEST(Mapping, EverySizeTheProfileChangesIsListed) {
    struct Case {
        std::string what, code;
        int height;
        double armLength, armWidth, dotSize, outline;  // 0: that part is off
        std::vector<std::string> lost;
    };
    const Case cases[] = {
        // Valorant's 6 px outline on a 4320-line monitor is 24 px; a profile goes to 6.
        {"outline capped", "0;P;h;1;t;6;o;1;0f;0;1b;0", 4320, 24, 8, 0, 6,
         {"Размер больше предела Veltrane и уменьшен: обводка 24 px, показано 6 px"}},
        {"outline at the cap", "0;P;h;1;t;6;o;1;0f;0;1b;0", 1080, 6, 2, 0, 6, {}},
        // A 1 px dot on 240 lines is 0.22 px; the smallest dot a profile draws is 0.5 px.
        {"dot raised", "0;P;h;0;d;1;z;1;0b;0;1b;0", 240, 0, 0, 0.25, 0,
         {"Размер меньше предела Veltrane и увеличен: точка 0.22 px, показано 0.5 px"}},
        {"lines raised", "0;P;h;0;0t;1;0l;1;0o;0;0a;1;0f;0;1b;0", 240, 0.25, 0.25, 0, 0,
         {"Размер меньше предела Veltrane и увеличен: длина линий 0.22 px, показано 0.25 px",
          "Размер меньше предела Veltrane и увеличен: толщина линий 0.22 px, показано 0.25 px"}},
        // CS:GO length 0.2 is 0.45 px at 1080 lines: kept at one pixel, more than half a pixel
        // away. Length 0.3 (0.675 px) comes within half a pixel and is not listed.
        {"length kept at a pixel", csgoCross(4, 2), 1080, 1, 2, 0, 0,
         {"Размер округлён до целого пикселя больше чем на полпикселя: длина линий 0.45 px, показано 1 px"}},
        {"length rounded within half a pixel", csgoCross(4, 3), 1080, 1, 2, 0, 0, {}},
        // CS2 length 1 made for 4320 lines is 0.11 px on 480.
        {"CS2 length kept at a pixel", encodeCs2([] {
             PixelCrosshair v = crossAt1080(0, 1);
             v.screenHeight = 4320;
             return v;
         }()),
         480, 1, 1, 0, 0,
         {"Размер округлён до целого пикселя больше чем на полпикселя: длина линий 0.11 px, показано 1 px"}},
        // The same length in the dot-only style draws no arms: nothing to keep.
        {"dot-only style", encodeCs2([] {
             PixelCrosshair v = crossAt1080(0, 1);
             v.screenHeight = 4320;
             v.style = kDotOnly;
             return v;
         }()),
         480, 0, 0, 0.5, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Imported got = imported(c.code, c.height);
        const Profile& p = got.profile;
        ASSERT_TRUE(valid(p));
        EXPECT_EQ(p.Arms[1].On, c.armLength > 0);
        if (c.armLength > 0) {
            EXPECT_DOUBLE_EQ(p.Arms[1].Length, c.armLength);
            EXPECT_DOUBLE_EQ(p.Arms[1].Width, c.armWidth);
        }
        EXPECT_EQ(p.Dot.On, c.dotSize > 0);
        if (c.dotSize > 0) EXPECT_DOUBLE_EQ(p.Dot.Size, c.dotSize);
        EXPECT_DOUBLE_EQ(p.Outline, c.outline);
        EXPECT_EQ(got.lost, c.lost);
    }
}

TEST(Mapping, CsgoStylesThatMoveAreListed) {
    // 0 default, 2 classic (splits), 3 classic dynamic and 5 legacy move when firing.
    const std::pair<int, std::vector<std::string_view>> cases[] = {
        {0, {kLostDynamic}}, {1, {}}, {2, {kLostDynamic, kLostSplit}}, {3, {kLostDynamic}}, {4, {}}, {5, {kLostDynamic}},
    };
    for (const auto& [style, want] : cases) {
        Imported got = imported(csgoCross(style, 30), 1080);
        EXPECT_DOUBLE_EQ(got.profile.Arms[1].Length, 7) << style;  // 3.0 × 2.25 = 6.75
        std::vector<std::string> lost(want.begin(), want.end());
        EXPECT_EQ(got.lost, lost) << "style " << style;
    }
}

// Valorant draws the outline of lines and a dot whose own opacity is 0: a hollow shape.
TEST(Mapping, ValorantOutlinesWithoutLinesAreRefusedOrListed) {
    const std::string outlineOnly[] = {
        "0;P;h;1;o;1;0a;0;1b;0",
        "0;P;h;1;o;1;0a;0;1a;0",
        "0;P;h;1;o;1;d;1;a;0;0a;0;1b;0",
    };
    for (const std::string& code : outlineOnly) {
        Result<Imported> result = importCode(code, 1080);
        ASSERT_FALSE(result) << code;
        EXPECT_EQ(result.error->text,
                  "Этот код Valorant рисует одну обводку без линий и точки (их непрозрачность 0): "
                  "полые линии Veltrane нарисовать не может, а профиль без них был бы пустым")
            << code;
    }
    const std::string hollow =
        "Обводка вокруг линий или точки с непрозрачностью 0 не переносится: полые линии не рисуются";
    struct Case {
        std::string code;
        bool arms, dot;
        std::vector<std::string> lost;
    };
    const Case partly[] = {
        // Hollow inner lines around a dot that shows.
        {"0;P;h;1;o;1;d;1;0a;0;1b;0", false, true, {hollow}},
        // Inner lines shown, the outer ones hollow.
        {"0;P;h;1;o;1;0a;1;0f;0;1a;0", true, false, {hollow}},
        // Without outlines, lines of opacity 0 draw nothing in the game either.
        {"0;P;h;0;d;1;0a;0;1b;0", false, true, {}},
    };
    for (const Case& c : partly) {
        SCOPED_TRACE(c.code);
        Imported got = imported(c.code, 1080);
        EXPECT_EQ(got.profile.Arms[1].On, c.arms);
        EXPECT_EQ(got.profile.Dot.On, c.dot);
        EXPECT_EQ(got.lost, c.lost);
    }
}

TEST(Mapping, OutlineAlphaAndInvisibleColourAreListed) {
    PixelCrosshair v = crossAt1080(0, 5);
    v.outlineMode = 2;
    v.outlineColor = {10, 20, 30, 128};
    v.color[3] = 0;
    Imported got = imported(encodeCs2(v), 1080);
    EXPECT_DOUBLE_EQ(got.profile.Outline, 0.5);
    EXPECT_EQ(got.profile.OutlineColor, "#0A141E");
    EXPECT_DOUBLE_EQ(got.profile.Opacity, 1);
    const std::vector<std::string> lost = {std::string(kLostOutlineAlpha), std::string(kLostInvisible)};
    EXPECT_EQ(got.lost, lost);
}

TEST(Mapping, EveryTableCodeGivesAValidNamedProfileAtCommonHeights) {
    std::vector<std::pair<std::string, std::string>> all;  // code, name prefix
    for (const auto& r : cs2Rows()) all.emplace_back(r.code, "CS2 · ");
    for (const auto& r : csgoRows()) all.emplace_back(r.code, "CS:GO · ");
    for (const auto& r : pixelLegacyRows()) all.emplace_back(r.code, "CS:GO · ");
    for (const auto& r : valorantRows()) all.emplace_back(r.code, "Valorant · ");
    for (int height : {480, 768, 1080, 1440, 2160, 4320}) {
        for (const auto& [code, prefix] : all) {
            Imported got = imported(code, height);
            EXPECT_TRUE(valid(got.profile)) << code << " at " << height;
            EXPECT_EQ(got.profile.Name.substr(0, prefix.size()), prefix) << code;
        }
    }
}

// The game values a profile can carry come back unchanged through a CS2 code made at the
// code's own screen height.
TEST(RoundTrip, CodeToProfileToCodeKeepsWhatTheProfileCarries) {
    std::vector<PixelCrosshair> sources;
    for (const auto& r : cs2Rows()) sources.push_back(r.values);
    for (const auto& r : pixelLegacyRows()) sources.push_back(r.values);
    for (const PixelCrosshair& in : sources) {
        std::string code = encodeCs2(in);
        SCOPED_TRACE(code);
        Imported got = imported(code, in.screenHeight);
        Result<Exported> exported = exportCs2(got.profile, in.screenHeight);
        ASSERT_TRUE(exported) << exported.error->text;
        Result<PixelCrosshair> back = decodeCs2(exported.value.code);
        ASSERT_TRUE(back) << back.error->text;
        const PixelCrosshair& out = back.value;
        EXPECT_EQ(out, exported.value.values);
        EXPECT_EQ(out.screenHeight, in.screenHeight);
        EXPECT_EQ(out.color, in.color);
        EXPECT_EQ(out.outlineMode, in.outlineMode);
        EXPECT_EQ(out.outlineColor[0], in.outlineColor[0]);
        EXPECT_EQ(out.outlineColor[1], in.outlineColor[1]);
        EXPECT_EQ(out.outlineColor[2], in.outlineColor[2]);
        EXPECT_EQ(out.thickness, std::max(1, in.thickness));
        bool dotOnly = in.style == kDotOnly || in.length == 0;
        if (dotOnly) {
            EXPECT_EQ(out.style, kDotOnly);
            EXPECT_TRUE(out.dot);
            continue;
        }
        EXPECT_EQ(out.dot, in.dot);
        EXPECT_EQ(out.gap, in.gap);
        if (in.style == kStaticSquare || in.style == kStaticCircle) {
            EXPECT_EQ(out.style, in.style);
            continue;
        }
        EXPECT_EQ(out.style, kStaticCross);
        EXPECT_EQ(out.length, in.length);
        EXPECT_EQ(out.tStyle, in.tStyle);
        EXPECT_TRUE(exported.value.lost.empty());
    }
}

Profile crossProfile() {
    Profile p = imported("CSmruJvT2oNMbuQTnT7AxpUbmoAippt23rntOEkDXkT7wL", 960).profile;
    return p;
}

TEST(ExportCs2, ListsWhatTheCodeCannotCarry) {
    struct Case {
        std::string what;
        void (*change)(Profile&);
        std::vector<std::string_view> lost;
    };
    const Case cases[] = {
        {"nothing", [](Profile&) {}, {}},
        {"T form", [](Profile& p) { p.Arms[0].On = false; }, {}},
        {"two arms", [](Profile& p) { p.Arms[0].On = p.Arms[2].On = false; }, {kLostArmSet}},
        {"longer up arm", [](Profile& p) { p.Arms[0].Length = 6; }, {kLostUnequalArms}},
        {"fraction", [](Profile& p) { for (Arm& a : p.Arms) a.Length = 2.5; }, {kLostFraction}},
        {"turned", [](Profile& p) { p.Angle = 45; }, {kLostAngle}},
        {"wedges", [](Profile& p) { p.ArmForm = ArmForm::Triangle; }, {kLostWedges}},
        {"rounded", [](Profile& p) { p.Rounded = true; }, {kLostRounded}},
        // Wedges have no rounded ends to lose.
        {"rounded wedges", [](Profile& p) { p.Rounded = true, p.ArmForm = ArmForm::Triangle; }, {kLostWedges}},
        {"ring", [](Profile& p) { p.Ring.On = true; }, {kLostRing}},
        {"outline 2", [](Profile& p) { p.Outline = 2; }, {kLostOutlineWidth}},
        {"own dot", [](Profile& p) { p.Dot.On = true, p.Dot.Size = 3, p.Dot.Color = "#FF0000"_color, p.SquareDot = false; },
         {kLostDotColor, kLostDotSize, kLostRoundDot}},
    };
    for (const Case& c : cases) {
        Profile p = crossProfile();
        c.change(p);
        ASSERT_TRUE(valid(p)) << c.what;
        Result<Exported> exported = exportCs2(p, 960);
        ASSERT_TRUE(exported) << c.what;
        std::vector<std::string> lost(c.lost.begin(), c.lost.end());
        EXPECT_EQ(exported.value.lost, lost) << c.what;
        EXPECT_TRUE(decodeCs2(exported.value.code)) << c.what;
    }
}

// A ring alone: the game has a circle and a square; the other forms go out as the circle.
TEST(ExportCs2, RingAloneGoesOutAsACircleOrASquare) {
    const struct {
        RingForm form;
        int style;
        std::vector<std::string> lost;
    } cases[] = {
        {RingForm::Full, kStaticCircle, {}},
        {RingForm::Square, kStaticSquare, {}},
        {RingForm::Pair, kStaticCircle, {std::string(kLostRingForm)}},
        {RingForm::Sectors, kStaticCircle, {std::string(kLostRingForm)}},
        {RingForm::Corners, kStaticCircle, {std::string(kLostRingForm)}},
    };
    for (const auto& c : cases) {
        Profile p = crossProfile();
        for (Arm& arm : p.Arms) arm.On = false;
        p.Ring = Layer{true, 5, 2, p.Color};  // the band from 4 to 6 px: gap 4, thickness 2
        p.RingForm = c.form;
        Result<Exported> exported = exportCs2(p, 960);
        ASSERT_TRUE(exported) << formWord(c.form);
        EXPECT_EQ(exported.value.values.style, c.style) << formWord(c.form);
        EXPECT_EQ(exported.value.values.gap, 4) << formWord(c.form);
        EXPECT_EQ(exported.value.values.thickness, 2) << formWord(c.form);
        EXPECT_EQ(exported.value.lost, c.lost) << formWord(c.form);
    }
}

TEST(ExportCs2, RefusesPictureProfilesAndEmptyOnes) {
    Profile picture = crossProfile();
    picture.ImageID = std::string(64, 'a');
    picture.ImageSize = 32;
    Result<Exported> a = exportCs2(picture, 1080);
    ASSERT_FALSE(a);
    EXPECT_EQ(a.error->text, kTextImageProfile);

    Profile empty = crossProfile();
    for (Arm& arm : empty.Arms) arm.On = false;
    empty.Dot.On = empty.Ring.On = false;
    Result<Exported> b = exportCs2(empty, 1080);
    ASSERT_FALSE(b);
    EXPECT_EQ(b.error->text, kTextNothingToExport);
}

TEST(ExportCs2, ProfileSizesGoOutForTheMonitorHeight) {
    Profile p = crossProfile();  // 2 px arms, 2 px wide, 1 px gap
    Result<Exported> exported = exportCs2(p, 1440);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported.value.values.screenHeight, 1440);
    EXPECT_EQ(exported.value.values.length, 2);
    EXPECT_EQ(exported.value.values.thickness, 2);
    EXPECT_EQ(exported.value.values.gap, 1);
    EXPECT_EQ(exported.value.values.style, kStaticCross);
}

}  // namespace
}  // namespace veltrane::codes
