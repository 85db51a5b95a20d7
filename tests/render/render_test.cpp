// Pixel-exact checks of the vector renderer and its distance helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "model/profile.h"
#include "render/render.h"

namespace veltrane {
namespace {

struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

Pixel pixel(const Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

constexpr Pixel clear{0, 0, 0, 0};

// Everything off, no outline: only what a case switches on is drawn.
Profile blank() {
    Profile p = baseProfile();
    p.Dot.On = false;
    for (Arm& a : p.Arms) a.On = false;
    p.Ring.On = false;
    p.Outline = 0;
    return p;
}

Profile loneUpArm() {
    Profile p = blank();
    p.Color = "#A9FFD6"_color;
    p.Arms[0] = Arm{true, 7, 1, 0};
    return p;
}

int setPixels(const Image& image) {
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) count += pixel(image, x, y).a != 0;
    return count;
}

TEST(BoxDistance, Table) {
    struct Case {
        double px, py, hx, hy, rr, expected;
    };
    const Case cases[] = {
        {0, 0, 1, 1, 0, -1},                     // centre of a 2 × 2 square
        {2, 0, 1, 1, 0, 1},                      // straight out of a side
        {-2, 0, 1, 1, 0, 1},                     // mirrored
        {0, -3, 1, 1, 0, 2},                     //
        {2, 2, 1, 1, 0, std::sqrt(2.0)},         // off a sharp corner
        {1, 1, 1, 1, 0, 0},                      // on the corner
        {0.5, 0, 2, 1, 0, -1},                   // nearer the long side
        {2, 2, 1, 1, 0.5, std::sqrt(4.5) - 0.5}, // off a rounded corner
        {0, 0, 2, 1, 0.5, -1},                   // rounding does not move the sides
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(boxDistance(c.px, c.py, c.hx, c.hy, c.rr), c.expected)
            << c.px << ", " << c.py << ", " << c.hx << ", " << c.hy << ", " << c.rr;
    }
}

TEST(RingDistance, Forms) {
    struct Case {
        RingForm form;
        double u, v, expected;
    };
    // Ring of radius 10, width 2.
    const Case cases[] = {
        {RingForm::Full, 10, 0, -1},
        {RingForm::Full, 0, 13, 2},
        {RingForm::Pair, 10, 0, -1},              // on the horizontal arcs
        {RingForm::Pair, 0, 10, 10 / std::sqrt(2.0)},  // above the centre: no arc
        {RingForm::Sectors, 10, 0, 2.2},          // a gap centred on the axis, 0.44 × 10 wide
        {RingForm::Sectors, 7.0710678118654755, 7.0710678118654755, -1},
        {RingForm::Square, 10, 0, -1},            // on the middle of a side
        {RingForm::Square, 10, 10, -1},           // on a corner
        {RingForm::Square, 0, 0, 9},              // centre: 10 from the sides, minus half the width
        {RingForm::Corners, 10, 10, -1},          // on a bracket's corner
        {RingForm::Corners, 10, 0, 3.4},          // the middle of a side is open: legs start at 0.44 × 10 − 1
        {RingForm::Corners, 10, 3.4, 0},          // exactly at a leg's inner end
    };
    for (const Case& c : cases) {
        const double r = std::sqrt(c.u * c.u + c.v * c.v);
        EXPECT_NEAR(ringDistance(c.form, c.u, c.v, r, 10, 2), c.expected, 1e-12) << formWord(c.form) << " " << c.u << ", " << c.v;
    }
}

TEST(Render, NothingDrawnGivesSmallestClearCanvas) {
    const Image image = render(false, blank());
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 4);
    EXPECT_EQ(image.pixels, std::vector<std::uint8_t>(4 * 4 * 4, 0));
}

TEST(Render, HighlightAloneIsTheAmberRing) {
    const Image image = render(true, blank());
    ASSERT_EQ(image.width, 94);
    ASSERT_EQ(image.height, 94);
    const int half = 47;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = pixel(image, x, y);
            const double r = std::hypot(x + 0.5 - half, y + 0.5 - half);
            if (r < 37.2 || r > 42.8) {
                EXPECT_EQ(p, clear) << x << ", " << y;
            } else if (r > 38.8 && r < 41.2) {
                EXPECT_EQ(p, (Pixel{0xFF, 0xC6, 0x55, 255})) << x << ", " << y;
            } else if (p.a != 0) {
                EXPECT_EQ(p, (Pixel{0xFF, 0xC6, 0x55, p.a})) << x << ", " << y;
            }
        }
    }
}

TEST(Render, FactoryDotIsFourCentrePixels) {
    const Image image = render(false, baseProfile());
    ASSERT_EQ(image.width, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool centre = (x == 2 || x == 3) && (y == 2 || y == 3);
            // 13 of 16 samples lie in the unit disc: round(13 × 15.9375) = 207.
            EXPECT_EQ(pixel(image, x, y), (centre ? Pixel{255, 255, 255, 207} : clear)) << x << ", " << y;
        }
    }
}

TEST(Render, CanvasSides) {
    const State factory = defaults();
    struct Case {
        int profile;
        bool highlight;
        int side;
    };
    const Case cases[] = {
        {0, false, 6},   // dot of radius 1: ⌈1 + 0 + 2⌉ = 3
        {1, false, 32},  // "Вектор": ⌈√(13² + 1) + 0.75 + 2⌉ = 16
        {2, false, 24},  // "Орбита": ⌈8.75 + 0.75 + 2⌉ = 12
        {3, false, 10},  // "Импульс": ⌈2 + 0.75 + 2⌉ = 5
        {1, true, 96},   // highlight: ⌈45 + 0.75 + 2⌉ = 48
    };
    for (const Case& c : cases) {
        const Image image = render(c.highlight, factory.Profiles[c.profile]);
        EXPECT_EQ(image.width, c.side) << c.profile;
        EXPECT_EQ(image.height, c.side) << c.profile;
        EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(c.side) * c.side * 4);
    }
}

TEST(Render, LargestCanvas) {
    Profile p = blank();
    for (Arm& a : p.Arms) a = Arm{true, 80, 20, 64};
    p.Outline = 6;
    p.Dot.On = true;
    p.Ring.On = true;
    p.Angle = 30;
    EXPECT_EQ(render(false, p).width, 306);
}

TEST(Render, LoneThinArmHalfCoversTheCentralColumns) {
    const Image image = render(false, loneUpArm());
    const int half = image.width / 2;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const bool arm = (x == half - 1 || x == half) && y >= half - 7 && y < half;
            EXPECT_EQ(pixel(image, x, y), (arm ? Pixel{0xA9, 0xFF, 0xD6, 128} : clear)) << x << ", " << y;
        }
    }
}

TEST(Render, OpacityScalesAlphaUnlessHighlighted) {
    Profile p = blank();
    p.Arms[0] = Arm{true, 7, 4, 0};
    struct Case {
        double opacity;
        bool highlight;
        int alpha;
    };
    const Case cases[] = {{100, false, 255}, {50, false, 128}, {50, true, 255}, {1, false, 3}, {1, true, 255}};
    for (const Case& c : cases) {
        p.Opacity = c.opacity;
        const Image image = render(c.highlight, p);
        const int half = image.width / 2;
        EXPECT_EQ(pixel(image, half, half - 3).a, c.alpha) << c.opacity << " " << c.highlight;
    }
}

TEST(Render, OutlineMixesIntoGreyByIntegerDivision) {
    Profile p = loneUpArm();
    p.Color = "#FFFFFF"_color;
    p.OutlineColor = "#000000"_color;
    p.Outline = 1;
    const Image image = render(false, p);
    const int half = image.width / 2;
    // 8 white and 8 black samples: 2040 / 16 = 127 with the remainder dropped.
    EXPECT_EQ(pixel(image, half - 1, half - 4), (Pixel{127, 127, 127, 255}));
    EXPECT_EQ(pixel(image, half, half - 4), (Pixel{127, 127, 127, 255}));
    EXPECT_EQ(pixel(image, half + 1, half - 4), (Pixel{0, 0, 0, 128}));  // band only, half the samples
}

TEST(Render, AngleTurnsClockwise) {
    Profile up = loneUpArm();
    up.Angle = 90;
    Profile right = loneUpArm();
    right.Arms[0].On = false;
    right.Arms[1] = up.Arms[0];
    EXPECT_EQ(render(false, up), render(false, right));
}

TEST(Render, PairArcsFollowTheAngle) {
    Profile p = blank();
    p.Ring = Layer{true, 10, 2, "#FFFFFF"_color};
    p.RingForm = RingForm::Pair;
    for (double angle : {0.0, 90.0}) {
        p.Angle = angle;
        const Image image = render(false, p);
        const int half = image.width / 2;
        const bool sideways = angle == 0;
        // Pixels centred on the ring line: right of the centre and above it.
        EXPECT_EQ(pixel(image, half + 10, half).a, sideways ? 255 : 0) << angle;
        EXPECT_EQ(pixel(image, half - 11, half - 1).a, sideways ? 255 : 0) << angle;
        EXPECT_EQ(pixel(image, half, half - 11).a, sideways ? 0 : 255) << angle;
        EXPECT_EQ(pixel(image, half - 1, half + 10).a, sideways ? 0 : 255) << angle;
    }
}

TEST(Render, EdgesAreInclusive) {
    // A square dot of half-side 0.375: in the pixel right-below the centre the samples at
    // 0.125 and 0.375 lie inside or exactly on its edge, those at 0.625 exactly 0.25 out.
    Profile p = blank();
    p.Dot = Layer{true, 0.375, 1, "#FF0000"_color};
    p.SquareDot = true;
    p.OutlineColor = "#0000FF"_color;
    const int half = 3;
    EXPECT_EQ(pixel(render(false, p), half, half), (Pixel{255, 0, 0, 64}));  // 4 samples
    p.Outline = 0.25;
    // 4 dot samples and the 4 that lie exactly on the band's outer edge (not the corner one).
    EXPECT_EQ(pixel(render(false, p), half, half), (Pixel{127, 0, 127, 128}));
}

TEST(Render, ClassPriority) {
    // Dot over ring over arms; the outline stays outside all of them.
    Profile p = blank();
    p.Color = "#00FF00"_color;
    p.Ring = Layer{true, 3, 2, "#0000FF"_color};
    p.Dot = Layer{true, 1.5, 1, "#FF0000"_color};
    p.Arms[1] = Arm{true, 8, 2, 0};
    p.OutlineColor = "#123456"_color;
    p.Outline = 1;
    const Image image = render(false, p);
    const int half = image.width / 2;
    EXPECT_EQ(pixel(image, half, half), (Pixel{255, 0, 0, 255}));       // dot over arm
    EXPECT_EQ(pixel(image, half + 2, half), (Pixel{0, 0, 255, 255}));   // ring over arm
    EXPECT_EQ(pixel(image, half + 6, half), (Pixel{0, 255, 0, 255}));   // arm
    EXPECT_EQ(pixel(image, half + 6, half - 2), (Pixel{0x12, 0x34, 0x56, 255}));  // band above the arm
    EXPECT_EQ(pixel(image, half + 6, half - 3), clear);
}

TEST(Render, SymmetricDesignIsPixelSymmetric) {
    const Image image = render(false, defaults().Profiles[1]);
    const int side = image.width;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            ASSERT_EQ(pixel(image, x, y), pixel(image, side - 1 - x, y)) << x << ", " << y;
            ASSERT_EQ(pixel(image, x, y), pixel(image, x, side - 1 - y)) << x << ", " << y;
            ASSERT_EQ(pixel(image, x, y), pixel(image, y, x)) << x << ", " << y;
        }
    }
    EXPECT_GT(setPixels(image), 0);
}

}  // namespace
}  // namespace veltrane
