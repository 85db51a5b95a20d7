// Overwatch 2's published reticle values made into profiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codes/overwatch.h"
#include "codes/texts.h"

namespace veltrane::codes {
namespace {

OverwatchReticle crosshairs() {
    OverwatchReticle r;
    r.type = OverwatchType::Crosshairs;
    r.color = {0, 255, 255};
    r.thickness = 2;
    r.length = 6;
    r.centerGap = 4;
    r.opacity = 100;
    r.outlineOpacity = 0;
    r.dotSize = 0;
    r.dotOpacity = 0;
    return r;
}

TEST(Overwatch, ValuesBecomeTheProfileTheGameDraws) {
    const struct Case {
        std::string what;
        void (*change)(OverwatchReticle&);
        int height;
        std::string name;
        double length;  // 0: no lines
        double width, gap;
        double dotSize;  // the profile's half side; 0: no dot
        double ringSize;  // 0: no ring
        double outline, opacity;
        std::vector<std::string_view> lost;
    } cases[] = {
        {"a guide's cyan cross", [](OverwatchReticle&) {}, 1080, "Overwatch 2 · 6 px, голубой", 6, 2, 4, 0, 0, 0, 100, {}},
        {"scaled to 1440 lines", [](OverwatchReticle&) {}, 1440, "Overwatch 2 · 8 px, голубой", 8, 8.0 / 3, 16.0 / 3, 0,
         0, 0, 100, {}},
        {"unscaled at 1440 lines", [](OverwatchReticle& r) { r.scaleWithResolution = false; }, 1440,
         "Overwatch 2 · 6 px, голубой", 6, 2, 4, 0, 0, 0, 100, {}},
        {"with a dot of the same opacity", [](OverwatchReticle& r) { r.dotSize = 3, r.dotOpacity = 100; }, 1080,
         "Overwatch 2 · 6 px, голубой", 6, 2, 4, 1.5, 0, 0, 100, {}},
        {"a fainter dot", [](OverwatchReticle& r) { r.dotSize = 4, r.dotOpacity = 50; }, 1080,
         "Overwatch 2 · 6 px, голубой", 6, 2, 4, 2, 0, 0, 100, {kLostDotOpacity}},
        {"an opaque outline", [](OverwatchReticle& r) { r.outlineOpacity = 100; }, 1080, "Overwatch 2 · 6 px, голубой",
         6, 2, 4, 0, 0, 1, 100, {}},
        {"a half outline", [](OverwatchReticle& r) { r.outlineOpacity = 50, r.opacity = 75; }, 1080,
         "Overwatch 2 · 6 px, голубой", 6, 2, 4, 0, 0, 1, 75, {kLostOutlineAlpha}},
        {"the dot type at its own size", [](OverwatchReticle& r) { r.type = OverwatchType::Dot, r.dotSize = 8; }, 1080,
         "Overwatch 2 · точка, голубой", 0, 0, 0, 4, 0, 0, 100, {}},
        {"a circle from the gap out", [](OverwatchReticle& r) { r.type = OverwatchType::Circle; }, 1080,
         "Overwatch 2 · кольцо, голубой", 0, 0, 0, 0, 5, 0, 100, {}},
        {"circle and crosshairs", [](OverwatchReticle& r) { r.type = OverwatchType::CircleAndCrosshairs; }, 1080,
         "Overwatch 2 · 6 px, голубой", 6, 2, 4, 0, 5, 0, 100, {}},
        {"the hero's default", [](OverwatchReticle& r) { r.type = OverwatchType::Default; }, 1080,
         "Overwatch 2 · 6 px, голубой", 6, 2, 4, 0, 0, 0, 100, {kLostOverwatchDefault}},
        {"lines of length 0 leave the dot", [](OverwatchReticle& r) { r.length = 0, r.dotSize = 2, r.dotOpacity = 60; },
         1080, "Overwatch 2 · точка, голубой", 0, 0, 0, 1, 0, 0, 60, {}},
        {"longest lines beyond a profile's 80 px", [](OverwatchReticle& r) { r.length = 100; }, 1080,
         "Overwatch 2 · 80 px, голубой", 80, 2, 4, 0, 0, 0, 100,
         {"Размер больше предела Veltrane и уменьшен: длина линий 100 px, показано 80 px"}},
    };
    for (const Case& c : cases) {
        OverwatchReticle r = crosshairs();
        c.change(r);
        Result<Imported> got = overwatchProfile(r, c.height);
        ASSERT_TRUE(got) << c.what << ": " << got.error->text;
        const Profile& p = got.value.profile;
        EXPECT_TRUE(valid(p)) << c.what;
        EXPECT_EQ(p.Name, c.name) << c.what;
        EXPECT_EQ(p.Color, "#00FFFF") << c.what;
        for (const Arm& a : p.Arms) {
            EXPECT_EQ(a.On, c.length > 0) << c.what;
            if (!a.On) continue;
            EXPECT_DOUBLE_EQ(a.Length, c.length) << c.what;
            EXPECT_DOUBLE_EQ(a.Width, c.width) << c.what;
            EXPECT_DOUBLE_EQ(a.Gap, c.gap) << c.what;
        }
        EXPECT_EQ(p.Dot.On, c.dotSize > 0) << c.what;
        if (p.Dot.On) EXPECT_DOUBLE_EQ(p.Dot.Size, c.dotSize) << c.what;
        EXPECT_FALSE(p.SquareDot) << c.what;
        EXPECT_EQ(p.Ring.On, c.ringSize > 0) << c.what;
        if (p.Ring.On) {
            EXPECT_DOUBLE_EQ(p.Ring.Size, c.ringSize) << c.what;
            EXPECT_DOUBLE_EQ(p.Ring.Width, 2) << c.what;
        }
        EXPECT_DOUBLE_EQ(p.Outline, c.outline) << c.what;
        EXPECT_EQ(p.OutlineColor, "#000000") << c.what;
        EXPECT_DOUBLE_EQ(p.Opacity, c.opacity) << c.what;
        std::vector<std::string> lost(c.lost.begin(), c.lost.end());
        EXPECT_EQ(got.value.lost, lost) << c.what;
    }
}

TEST(Overwatch, ValuesOutsideTheGameRangesAreRefusedAtTheirEdges) {
    const struct {
        void (*change)(OverwatchReticle&);
        std::string text;  // "" : accepted
    } cases[] = {
        {[](OverwatchReticle& r) { r.thickness = 1; }, ""},
        {[](OverwatchReticle& r) { r.thickness = 15; }, ""},
        {[](OverwatchReticle& r) { r.thickness = 0.5; }, "Значение Overwatch 2 вне допустимых пределов: толщина = 0.5 (можно от 1 до 15)"},
        {[](OverwatchReticle& r) { r.thickness = 16; }, "Значение Overwatch 2 вне допустимых пределов: толщина = 16 (можно от 1 до 15)"},
        {[](OverwatchReticle& r) { r.length = 100; }, ""},
        {[](OverwatchReticle& r) { r.length = 101; }, "Значение Overwatch 2 вне допустимых пределов: длина линий = 101 (можно от 0 до 100)"},
        {[](OverwatchReticle& r) { r.centerGap = -1; }, "Значение Overwatch 2 вне допустимых пределов: зазор в центре = -1 (можно от 0 до 100)"},
        {[](OverwatchReticle& r) { r.opacity = 100.5; }, "Значение Overwatch 2 вне допустимых пределов: непрозрачность = 100.5 (можно от 0 до 100)"},
        {[](OverwatchReticle& r) { r.outlineOpacity = -0.5; }, "Значение Overwatch 2 вне допустимых пределов: непрозрачность обводки = -0.5 (можно от 0 до 100)"},
        {[](OverwatchReticle& r) { r.dotSize = 32, r.dotOpacity = 100; }, ""},
        {[](OverwatchReticle& r) { r.dotSize = 33; }, "Значение Overwatch 2 вне допустимых пределов: размер точки = 33 (можно от 0 до 32)"},
        {[](OverwatchReticle& r) { r.dotOpacity = 101; }, "Значение Overwatch 2 вне допустимых пределов: непрозрачность точки = 101 (можно от 0 до 100)"},
        {[](OverwatchReticle& r) { r.opacity = 0; }, "С этими значениями Overwatch 2 не рисует ничего: нет ни линий, ни круга, ни точки"},
        {[](OverwatchReticle& r) { r.type = OverwatchType::Dot, r.dotSize = 0; }, "С этими значениями Overwatch 2 не рисует ничего: нет ни линий, ни круга, ни точки"},
    };
    for (const auto& c : cases) {
        OverwatchReticle r = crosshairs();
        c.change(r);
        Result<Imported> got = overwatchProfile(r, 1080);
        EXPECT_EQ(got ? "" : got.error->text, c.text);
    }
}

TEST(Overwatch, TypesAreNamedByTheFormsWords) {
    EXPECT_EQ(overwatchTypeNamed("default"), OverwatchType::Default);
    EXPECT_EQ(overwatchTypeNamed("circle"), OverwatchType::Circle);
    EXPECT_EQ(overwatchTypeNamed("crosshairs"), OverwatchType::Crosshairs);
    EXPECT_EQ(overwatchTypeNamed("circle-crosshairs"), OverwatchType::CircleAndCrosshairs);
    EXPECT_EQ(overwatchTypeNamed("dot"), OverwatchType::Dot);
    EXPECT_EQ(overwatchTypeNamed("Dot"), std::nullopt);
    EXPECT_EQ(overwatchTypeNamed(""), std::nullopt);
}

}  // namespace
}  // namespace veltrane::codes
