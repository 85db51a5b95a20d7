// The import's checks in their order, its fitting to 512 and the profile it answers with.
#include "images/decode_import.h"

#include <gtest/gtest.h>

#include "images/png.h"
#include "png_fixtures.h"

namespace veltrane {
namespace {

using testing::filled;
using testing::headerOnlyPng;
using testing::makePng;
using testing::pattern;

const std::string kNotPng = "Выберите корректный PNG-файл";
const std::string kTooLarge = "PNG должен быть до 8 мегапикселей и до 8192 px по каждой стороне";
const std::string kUnreadable = "Не удалось прочитать пиксели PNG";
const std::string kInvisible = "Картинка полностью прозрачна. Выберите PNG с видимым прицелом";

std::string errorOf(const std::string& bytes) {
    auto result = decodeImport(bytes);
    return result ? "" : result.error->text;
}

// Header-only files have no pixel data at all: one that passes the size check reaches the
// decoder and fails there, one refused with the size text never got to allocate pixels.
TEST(DecodeImportLimits, SizeIsCheckedFromTheHeaderBeforeDecoding) {
    struct Case {
        std::uint32_t width, height;
        const std::string& expected;
    } cases[] = {
        {8192, 1024, kUnreadable}, {1024, 8192, kUnreadable}, {4096, 2048, kUnreadable},
        {8192, 1, kUnreadable},    {8193, 1, kTooLarge},      {1, 8193, kTooLarge},
        {4096, 2049, kTooLarge},   {2049, 4096, kTooLarge},   {8192, 8192, kTooLarge},
        {65536, 1, kTooLarge},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(headerOnlyPng(c.width, c.height)), c.expected) << c.width << "x" << c.height;
}

TEST(DecodeImportLimits, LargestAllowedPictureDecodesAndFits) {
    // One bit per pixel keeps the file small; the decoder still expands it to 8192 × 1024.
    testing::PngSpec spec{8192, 1024, 1, 0};
    spec.rows.assign(8192 / 8 * 1024, 0xff);
    auto result = decodeImport(makePng(spec));
    ASSERT_TRUE(result) << result.error->text;
    EXPECT_EQ(result.value.width, 512);
    EXPECT_EQ(result.value.height, 64);
    EXPECT_EQ(result.value, filled(512, 64, 255, 255, 255, 255));
}

TEST(DecodeImport, RefusesWhatIsNotAPng) {
    std::string good = makePng({2, 2, 8, 6, std::vector<std::uint8_t>(16, 255)});
    EXPECT_EQ(errorOf(""), kNotPng);
    EXPECT_EQ(errorOf("это не картинка, хотя файл назван .png"), kNotPng);
    EXPECT_EQ(errorOf(good.substr(0, 20)), kNotPng);           // cut inside IHDR
    std::string badDepth = headerOnlyPng(4, 4, 3, 6);          // 3-bit RGBA does not exist
    EXPECT_EQ(errorOf(badDepth), kNotPng);
    EXPECT_EQ(errorOf(good.substr(0, good.size() - 20)), kUnreadable);  // cut inside IDAT
    std::string zeroWidth = headerOnlyPng(0, 4);
    EXPECT_EQ(errorOf(zeroWidth), kNotPng);
}

TEST(DecodeImport, FitsTheLongerSideTo512) {
    struct Case {
        int width, height, fittedWidth, fittedHeight;
    } cases[] = {
        {512, 100, 512, 100}, {100, 512, 100, 512}, {513, 100, 512, 100},
        {2000, 3, 512, 1},    {3, 2000, 1, 512},    {1024, 1024, 512, 512}, {1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        Image source = pattern(c.width, c.height);
        auto result = decodeImport(encodePng(source).value);
        ASSERT_TRUE(result) << result.error->text;
        EXPECT_EQ(result.value.width, c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(result.value.height, c.fittedHeight) << c.width << "x" << c.height;
        if (c.width <= 512 && c.height <= 512) EXPECT_EQ(result.value, source) << "copied unchanged";
    }
}

TEST(DecodeImport, ScalingKeepsFlatColourAndInvisiblePixelsOutOfVisibleOnes) {
    // Left half invisible red, right half opaque green: the scaled picture must not pick up
    // red, and a flat area keeps its exact colour through the Catmull-Rom kernel.
    Image source = filled(1026, 20, 0, 200, 0, 255);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 513; ++x) {
            std::uint8_t* p = source.at(x, y);
            p[0] = 255, p[1] = 0, p[3] = 0;
        }
    auto result = decodeImport(encodePng(source).value);
    ASSERT_TRUE(result);
    ASSERT_EQ(result.value.width, 512);
    ASSERT_EQ(result.value.height, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 512; ++x) {
            const std::uint8_t* p = result.value.at(x, y);
            if (p[3] > 0) EXPECT_EQ(p[0], 0) << x << "," << y;
            if (x > 260) EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{0, 200, 0, 255}));
            if (x < 250) EXPECT_EQ(p[3], 0);
        }
}

TEST(DecodeImport, RefusesOnlyPicturesWithoutAnyVisiblePixel) {
    EXPECT_EQ(errorOf(encodePng(filled(30, 30, 255, 255, 255, 0)).value), kInvisible);
    EXPECT_EQ(errorOf(encodePng(filled(2000, 3, 9, 9, 9, 0)).value), kInvisible);

    Image single = filled(30, 30, 255, 255, 255, 0);
    single.at(29, 29)[3] = 1;
    auto result = decodeImport(encodePng(single).value);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value, single);
}

TEST(DecodeImport, ConvertsEveryFormatToStraightRgba8) {
    struct Case {
        const char* name;
        testing::PngSpec spec;
        std::vector<std::uint8_t> expected;  // RGBA of the 2 × 1 picture
    } cases[] = {
        {"palette with a transparent entry",
         {2, 1, 8, 3, {0, 1}, {10, 20, 30, 40, 50, 60}, {0}},
         {10, 20, 30, 0, 40, 50, 60, 255}},
        {"palette 1-bit with half alpha",
         {2, 1, 1, 3, {0b0100'0000}, {1, 2, 3, 250, 251, 252}, {255, 128}},
         {1, 2, 3, 255, 250, 251, 252, 128}},
        {"grey 2-bit", {2, 1, 2, 0, {0b0011'0000}}, {0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey 16-bit", {2, 1, 16, 0, {0x12, 0x34, 0xff, 0xff}}, {0x12, 0x12, 0x12, 255, 255, 255, 255, 255}},
        {"grey+alpha 8-bit", {2, 1, 8, 4, {7, 0, 9, 200}}, {7, 7, 7, 0, 9, 9, 9, 200}},
        {"RGB 16-bit",
         {2, 1, 16, 2, {1, 0, 2, 0, 3, 0, 0xfe, 0xff, 0x80, 0, 0, 0xff}},
         {1, 2, 3, 255, 0xfe, 0x80, 0, 255}},
        {"RGBA 16-bit",
         {2, 1, 16, 6, {1, 0, 2, 0, 3, 0, 0, 0, 4, 0, 5, 0, 6, 0, 0x80, 0x80}},
         {1, 2, 3, 0, 4, 5, 6, 0x80}},
    };
    for (const auto& c : cases) {
        auto result = decodeImport(makePng(c.spec));
        ASSERT_TRUE(result) << c.name << ": " << result.error->text;
        EXPECT_EQ(result.value.pixels, c.expected) << c.name;
    }
}

TEST(ImportedProfile, IsTheBaseProfileShowingThePicture) {
    const std::string id(64, 'a');
    struct Case {
        int width, height;
        std::int64_t imageSize;
    } cases[] = {{40, 20, 40}, {20, 40, 40}, {300, 200, 160}, {160, 1, 160}, {161, 1, 160}, {512, 512, 160}};
    for (const auto& c : cases) {
        Profile profile = importedProfile(id, Image(c.width, c.height));
        Profile expected = baseProfile();
        expected.ImageID = id;
        expected.ImageSize = c.imageSize;
        expected.AnchorX = expected.AnchorY = 0.5;
        EXPECT_EQ(profile, expected) << c.width << "x" << c.height;
        EXPECT_TRUE(valid(profile));
    }
}

}  // namespace
}  // namespace veltrane
