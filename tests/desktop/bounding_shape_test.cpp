// Which pixels an uncomposited crosshair window keeps, and what they show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/bounding_shape.h"

namespace veltrane {
namespace {

// A frame drawn from rows of characters: '.' transparent, '#' opaque, 'h' alpha 128 (half),
// 'l' alpha 127 (just under half), 'f' alpha 1.
Image drawn(const std::vector<std::string>& rows) {
    Image frame(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            std::uint8_t* p = frame.at(x, y);
            p[0] = 200, p[1] = 100, p[2] = 50;
            switch (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) {
                case '#': p[3] = 255; break;
                case 'h': p[3] = 128; break;
                case 'l': p[3] = 127; break;
                case 'f': p[3] = 1; break;
                default: p[0] = p[1] = p[2] = p[3] = 0;
            }
        }
    return frame;
}

TEST(BoundingShape, KeepsPixelsOfAtLeastHalfTheFramesMostOpaqueAlpha) {
    struct Case {
        const char* name;
        int alpha;
        int most;
        bool inside;
    };
    const Case cases[] = {
        {"opaque", 255, 255, true},
        {"exactly half of opaque", 128, 255, true},
        {"just under half of opaque", 127, 255, false},
        {"transparent", 0, 255, false},
        {"a faint crosshair's own strength", 102, 102, true},
        {"half of a faint crosshair", 51, 102, true},
        {"under half of a faint crosshair", 50, 102, false},
        {"the faintest pixel of the faintest frame", 1, 1, true},
        {"nothing in a frame with nothing", 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(insideShape(static_cast<std::uint8_t>(c.alpha), static_cast<std::uint8_t>(c.most)), c.inside)
            << c.name;
}

TEST(BoundingShape, RowsWithTheSameRunsBecomeOneBand) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<ShapeRect> shape;
    };
    const std::vector<Case> cases = {
        {"nothing visible", {"...", "..."}, {}},
        {"one pixel", {"...", ".#.", "..."}, {{1, 1, 1, 1}}},
        {"a plus: arm, centre row, arm",
         {"..#..", "..#..", "#####", "..#..", "..#.."},
         {{2, 0, 1, 2}, {0, 2, 5, 1}, {2, 3, 1, 2}}},
        {"two runs in one band, left to right", {"#..#", "#..#"}, {{0, 0, 1, 2}, {3, 0, 1, 2}}},
        {"the soft edge under half is cut off, half stays", {"lhhl", "l##l", "lhhl"}, {{1, 0, 2, 3}}},
        {"a gap row splits the bands", {"##", "..", "##"}, {{0, 0, 2, 1}, {0, 2, 2, 1}}},
        {"a frame of only faint pixels keeps them all", {"f.f"}, {{0, 0, 1, 1}, {2, 0, 1, 1}}},
        {"a run reaching the right edge", {"..##"}, {{2, 0, 2, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(boundingShape(drawn(c.rows)), c.shape) << c.name;
}

TEST(BoundingShape, PixelsInsideShowTheirOwnColourOpaqueAndTheRestNothing) {
    const Image frame = drawn({"#hl."});
    std::vector<std::uint8_t> out(frame.pixels.size(), 0xEE);
    opaqueToBgra(frame, out.data());
    const std::vector<std::uint8_t> want = {
        50, 100, 200, 255,  // opaque: blue, green, red as they are
        50, 100, 200, 255,  // half: the same colour, not darkened
        0,  0,   0,   0,    // under half: outside
        0,  0,   0,   0,    // transparent
    };
    EXPECT_EQ(out, want);
}

}  // namespace
}  // namespace veltrane
