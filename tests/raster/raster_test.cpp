// The frame of a picture profile: fitting, placement on the anchor, turning, fading and
// the highlight ring; drawn profiles and load errors pass through.
#include "render/raster.h"

#include <gtest/gtest.h>

#include "images/png.h"
#include "images/resample.h"
#include "render/render.h"
#include "testing/temp_dir.h"

namespace veltrane {
namespace {
namespace fs = std::filesystem;

Image pattern(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 7 + y), p[1] = static_cast<std::uint8_t>(y * 13);
            p[2] = static_cast<std::uint8_t>(x ^ y), p[3] = 255;
        }
    return image;
}

std::vector<int> pixel(const Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

class Raster : public ::testing::Test {
protected:
    testing::TempDir dir;
    ImageCache cache{dir / "profiles.json"};

    Profile pictureProfile(const Image& picture, std::int64_t size, double anchorX = 0.5, double anchorY = 0.5) {
        auto id = cache.storeImage(picture);
        EXPECT_TRUE(id);
        Profile profile = baseProfile();
        profile.ImageID = id.value;
        profile.ImageSize = size;
        profile.AnchorX = anchorX;
        profile.AnchorY = anchorY;
        return profile;
    }
    Image frameOf(const Profile& profile, bool highlight = false) {
        auto frame = raster(cache, highlight, profile);
        EXPECT_TRUE(frame) << frame.error->text;
        return frame.value;
    }
};

TEST(FitDimensions, ScalesTheLongerSideRoundingHalvesAwayFromZero) {
    struct Case {
        int w, h, n;
        Rect expected;
    } cases[] = {
        {512, 256, 160, {160, 80}}, {100, 3, 20, {20, 1}},   {100, 1, 20, {20, 1}},
        {3, 2, 10, {10, 7}},        {2, 3, 10, {7, 10}},     {160, 100, 160, {160, 100}},
        {513, 100, 512, {512, 100}}, {2000, 3, 512, {512, 1}}, {4, 2, 3, {3, 2}},  // 1.5 → 2
        {8192, 1024, 512, {512, 64}}, {1, 1, 160, {160, 160}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitDimensions(c.w, c.h, c.n), c.expected) << c.w << "x" << c.h << " to " << c.n;
}

TEST_F(Raster, FrameSideFollowsTheFarthestCorner) {
    struct Case {
        int width, height;
        double anchorX, anchorY;
        bool highlight;
        int side;
    } cases[] = {
        {160, 80, 0.5, 0.5, false, 184},  // R = 89.44, l = 90
        {20, 20, 0.5, 0.5, true, 94},     // R raised to 45
        {20, 20, 0.5, 0.5, false, 34},    // R = 14.14, l = 15
        {160, 160, 0, 0, false, 458},     // the largest frame
        {1, 1, 0.5, 0.5, false, 6},
    };
    for (const auto& c : cases) {
        Image frame = frameOf(pictureProfile(pattern(c.width, c.height), std::max(c.width, c.height),
                                             c.anchorX, c.anchorY),
                              c.highlight);
        EXPECT_EQ(frame.width, c.side) << c.width << "x" << c.height;
        EXPECT_EQ(frame.height, c.side) << c.width << "x" << c.height;
    }
}

TEST_F(Raster, PictureCentreLandsOnTheFrameCentre) {
    // 160 × 80 at anchor (0.5, 0.5): c = 92, so the picture covers x 12..171, y 52..131,
    // copied exactly because the anchor falls on a pixel corner.
    Image picture = pattern(160, 80);
    Image frame = frameOf(pictureProfile(picture, 160));
    ASSERT_EQ(frame.width, 184);
    for (int y = 0; y < 184; ++y)
        for (int x = 0; x < 184; ++x) {
            bool inside = x >= 12 && x < 172 && y >= 52 && y < 132;
            std::vector<int> expected = inside ? pixel(picture, x - 12, y - 52) : std::vector<int>(4, 0);
            ASSERT_EQ(pixel(frame, x, y), expected) << x << "," << y;
        }
}

TEST_F(Raster, PictureIsFittedToImageSizeFirst) {
    Image picture = pattern(320, 160);
    Image frame = frameOf(pictureProfile(picture, 160));
    EXPECT_EQ(frame.width, 184);
    EXPECT_EQ(pixel(frame, 11, 92)[3], 0);
    EXPECT_EQ(pixel(frame, 12, 92)[3], 255);
    EXPECT_EQ(pixel(frame, 171, 92)[3], 255);
    EXPECT_EQ(pixel(frame, 172, 92)[3], 0);
    EXPECT_EQ(pixel(frame, 92, 51)[3], 0);
    EXPECT_EQ(pixel(frame, 92, 52)[3], 255);
}

TEST_F(Raster, PositiveAngleTurnsClockwiseAboutTheAnchor) {
    // A 4 × 2 picture anchored at its top-left corner, turned by 90°: its top row goes
    // down the column just left of the centre, its second row one further left.
    Image picture = pattern(4, 2);
    Profile profile = pictureProfile(picture, 4, 0, 0);
    profile.Angle = 90;
    Image frame = frameOf(profile);
    int c = frame.width / 2;
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(pixel(frame, c - 1, c + x), pixel(picture, x, 0)) << x;
        EXPECT_EQ(pixel(frame, c - 2, c + x), pixel(picture, x, 1)) << x;
    }
    EXPECT_EQ(pixel(frame, c, c)[3], 0);
    EXPECT_EQ(pixel(frame, c - 1, c - 1)[3], 0);
}

TEST_F(Raster, OpacityScalesAlphaRoundingHalvesUp) {
    Image picture = pattern(4, 1);
    picture.at(1, 0)[3] = 1;
    picture.at(2, 0)[3] = 3;
    picture.at(3, 0)[3] = 0;
    struct Case {
        double opacity;
        std::vector<int> alphas;
    } cases[] = {{100, {255, 1, 3, 0}}, {50, {128, 1, 2, 0}}, {1, {3, 0, 0, 0}}, {99.5, {254, 1, 3, 0}}};
    for (const auto& c : cases) {
        Profile profile = pictureProfile(picture, 4);
        profile.Opacity = c.opacity;
        Image frame = frameOf(profile);
        int c0 = frame.width / 2;
        std::vector<int> alphas;
        // The one row, anchored at its middle, is sampled into the row above the centre.
        for (int x = 0; x < 4; ++x) alphas.push_back(pixel(frame, c0 - 2 + x, c0 - 1)[3]);
        EXPECT_EQ(alphas, c.alphas) << c.opacity;
        EXPECT_EQ(pixel(frame, c0 - 2, c0 - 1)[0], picture.at(0, 0)[0]) << "colour stays";
    }
}

TEST_F(Raster, LoadErrorsPassThroughUnchanged) {
    Profile profile = pictureProfile(pattern(4, 4), 4);
    fs::remove(cache.imagePath(profile.ImageID));
    auto frame = raster(cache, false, profile);
    ASSERT_FALSE(frame);
    EXPECT_EQ(frame.error->text, "Файл PNG профиля недоступен. Импортируйте картинку снова");
    EXPECT_TRUE(frame.value.pixels.empty());

    profile.ImageID = std::string(64, 'A');
    EXPECT_EQ(raster(cache, false, profile).error->text, "Некорректный идентификатор PNG");
}

TEST_F(Raster, HighlightRingIsDrawnOverThePictureAtTheFrameCentre) {
    Image picture = pattern(20, 20);
    Profile profile = pictureProfile(picture, 20);
    profile.Opacity = 50;
    Image frame = frameOf(profile, true);
    ASSERT_EQ(frame.width, 94);

    Profile ringProfile = baseProfile();
    ringProfile.Dot.On = false;
    Image ring = render(true, ringProfile);
    ASSERT_EQ(ring.width, 94);
    Image expected(94, 94);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            std::copy(picture.at(x, y), picture.at(x, y) + 4, expected.at(37 + x, 37 + y));
            expected.at(37 + x, 37 + y)[3] = 128;
        }
    drawOver(expected, ring, 0, 0);
    EXPECT_EQ(frame, expected);
}

TEST_F(Raster, DrawnProfilesGoToTheRenderer) {
    Profile drawn = baseProfile();
    for (bool highlight : {false, true}) {
        auto frame = raster(cache, highlight, drawn);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame.value, render(highlight, drawn));
    }
}

TEST(Resample, SourceOverStraightAlpha) {
    Image below(1, 1), above(1, 1);
    auto set = [](Image& image, std::vector<int> v) {
        for (int i = 0; i < 4; ++i) image.pixels[i] = static_cast<std::uint8_t>(v[i]);
    };
    struct Case {
        std::vector<int> below, above, expected;
    } cases[] = {
        {{10, 20, 30, 255}, {200, 100, 0, 255}, {200, 100, 0, 255}},
        {{10, 20, 30, 255}, {200, 100, 0, 0}, {10, 20, 30, 255}},
        {{0, 0, 0, 0}, {200, 100, 0, 77}, {200, 100, 0, 77}},
        {{0, 0, 255, 255}, {255, 0, 0, 128}, {128, 0, 127, 255}},
        {{0, 0, 255, 128}, {255, 0, 0, 128}, {170, 0, 85, 192}},
    };
    for (const auto& c : cases) {
        set(below, c.below);
        set(above, c.above);
        drawOver(below, above, 0, 0);
        EXPECT_EQ(pixel(below, 0, 0), c.expected);
    }
}

}  // namespace
}  // namespace veltrane
