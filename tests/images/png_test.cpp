// The codec beneath the import and the store: round trip, header-only reads, its limits.
#include "images/png.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "images/sha256.h"
#include "png_fixtures.h"
#include "testing/temp_dir.h"

namespace veltrane {
namespace {

// Both encoders: the stored pictures' (small files) and the previews' (quick).
const std::pair<const char*, Result<std::string> (*)(const Image&)> kEncoders[] = {
    {"small", encodePng},
    {"quick", encodeQuickPng},
};

TEST(Png, EncodeDecodeRoundTripIsExactAndStable) {
    Image picture = testing::pattern(37, 11);
    picture.at(3, 4)[3] = 0;
    picture.at(5, 6)[3] = 77;
    for (const auto& [name, encode] : kEncoders) {
        SCOPED_TRACE(name);
        auto encoded = encode(picture);
        ASSERT_TRUE(encoded);
        EXPECT_EQ(encode(picture).value, encoded.value) << "ids rely on a deterministic encoder";
        auto decoded = decodePng(encoded.value);
        ASSERT_TRUE(decoded) << decoded.error->text;
        EXPECT_EQ(decoded.value, picture);
        auto header = readPngHeader(encoded.value);
        ASSERT_TRUE(header);
        EXPECT_EQ(header.value.width, 37u);
        EXPECT_EQ(header.value.height, 11u);
    }
}

// The deflate window follows the size of the filtered rows, 1 + 4 × width bytes each.
TEST(Png, DeflateWindowFitsTheDataAndEveryStepRoundTrips) {
    const struct {
        int width, height, windowBits, memLevel;
    } cases[] = {
        {1, 1, 9, 2},        // 5 bytes: zlib's smallest window
        {127, 1, 9, 2},      // 509 bytes
        {128, 1, 10, 3},     // 513 bytes
        {32, 32, 13, 6},     // a small preview: 4,128 bytes
        {458, 458, 15, 8},   // the largest frame
        {2048, 1, 14, 7},    // 8,193 bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Image picture = testing::pattern(c.width, c.height);
        const DeflateSize size = deflateSizeFor(picture);
        EXPECT_EQ(size.windowBits, c.windowBits);
        EXPECT_EQ(size.memLevel, c.memLevel);
        for (const auto& [name, encode] : kEncoders) {
            SCOPED_TRACE(name);
            auto encoded = encode(picture);
            ASSERT_TRUE(encoded) << encoded.error->text;
            auto decoded = decodePng(encoded.value);
            ASSERT_TRUE(decoded) << decoded.error->text;
            EXPECT_EQ(decoded.value, picture);
        }
    }
}

TEST(Png, DecoderRefusesBeyondItsLimitsBeforeTouchingPixels) {
    // Header-only files: an attempt to decode would fail on the missing IDAT instead.
    std::string missingIdat = decodePng(testing::headerOnlyPng(512, 512), {512, 512, 512 * 512}).error->text;
    std::string tooWide = decodePng(testing::headerOnlyPng(513, 1), {512, 512, 512 * 512}).error->text;
    std::string tooMany = decodePng(testing::headerOnlyPng(512, 512), {512, 512, 512 * 511}).error->text;
    EXPECT_NE(tooWide, missingIdat);
    EXPECT_NE(tooMany, missingIdat);
    EXPECT_FALSE(decodePng(testing::headerOnlyPng(8193, 1)));  // the default limits are the import's
}

TEST(Png, HeaderFromAFileReadsOnlyTheHeader) {
    testing::TempDir dir;
    std::string bytes = encodePng(testing::pattern(300, 200)).value;
    testing::spit(dir / "p.png", bytes);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen((dir / "p.png").string().c_str(), "rb"), std::fclose);
    ASSERT_TRUE(file);
    auto header = readPngHeader(file.get());
    ASSERT_TRUE(header);
    EXPECT_EQ(header.value.width, 300u);
    EXPECT_EQ(header.value.height, 200u);
    EXPECT_LE(std::ftell(file.get()), 33);  // signature and IHDR
    std::rewind(file.get());
    auto decoded = decodePng(file.get());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value, testing::pattern(300, 200));
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(hexLower(sha256("").value), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hexLower(sha256("abc").value), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::string million(1'000'000, 'a');
    EXPECT_EQ(hexLower(sha256(million).value), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
}  // namespace veltrane
