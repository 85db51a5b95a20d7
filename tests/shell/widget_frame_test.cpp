// The frame file byte for byte, and its replacement on disk.
#include "shell/widget_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace veltrane {
namespace {

using testing::TempDir;
using testing::slurp;

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

Image pixels(int width, int height, std::vector<std::uint8_t> rgba) {
    Image image(width, height);
    image.pixels = std::move(rgba);
    return image;
}

TEST(Premultiply, RoundsToNearestInIntegers) {
    struct Case { int channel, alpha, expected; };
    static constexpr Case cases[] = {
        {255, 128, 128}, {1, 128, 1}, {1, 127, 0}, {100, 100, 39},
        {200, 0, 0}, {255, 0, 0}, {37, 255, 37}, {255, 255, 255}, {0, 255, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(premultiply(c.channel, c.alpha), c.expected) << c.channel << "@" << c.alpha;
}

TEST(Premultiply, SwapsRedAndBlueIntoBgra) {
    const Image frame = pixels(2, 1, {10, 20, 30, 255, 255, 255, 255, 128});
    std::uint8_t out[8] = {};
    premultiplyToBgra(frame, out);
    EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int>{30, 20, 10, 255, 128, 128, 128, 128}));
}

TEST(WidgetFrameBytes, MatchTheFileFormat) {
    struct Case { const char* name; std::optional<Image> frame; std::string expected; };
    const Case cases[] = {
        {"no frame", std::nullopt, bytes({0x50, 0x58, 0x4C, 0x31, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"opaque red", pixels(1, 1, {255, 0, 0, 255}),
         bytes({0x50, 0x58, 0x4C, 0x31, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0xFF, 0xFF})},
        {"white at 128", pixels(1, 1, {255, 255, 255, 128}),
         bytes({0x50, 0x58, 0x4C, 0x31, 1, 0, 0, 0, 1, 0, 0, 0, 0x80, 0x80, 0x80, 0x80})},
        {"alpha 0", pixels(1, 1, {200, 100, 50, 0}),
         bytes({0x50, 0x58, 0x4C, 0x31, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildWidgetFrame(c.frame ? &*c.frame : nullptr), c.expected) << c.name;
}

TEST(WidgetFrameBytes, StoreRowsTopDownLeftToRight) {
    std::vector<std::uint8_t> rgba(6 * 4, 0);
    for (int i = 0; i < 6; ++i) {
        rgba[i * 4] = static_cast<std::uint8_t>(i);
        rgba[i * 4 + 3] = 255;
    }
    const Image frame = pixels(3, 2, rgba);
    const std::string file = buildWidgetFrame(&frame);
    ASSERT_EQ(file.size(), 12u + 24u);
    EXPECT_EQ(file.substr(4, 8), bytes({3, 0, 0, 0, 2, 0, 0, 0}));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(file[12 + i * 4 + 2], static_cast<char>(i)) << "pixel " << i;
}

TEST(WidgetFrameBytes, WriteLargeSidesLittleEndian) {
    const Image frame(458, 2);
    const std::string file = buildWidgetFrame(&frame);
    EXPECT_EQ(file.substr(4, 8), bytes({0xCA, 0x01, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(file.size(), 12u + 458u * 2 * 4);
}

TEST(WriteWidgetFrame, ReplacesTheFileAndLeavesNoTemporary) {
    TempDir dir;
    const auto path = dir / "reticle.bin";
    const Image red = pixels(1, 1, {255, 0, 0, 255});
    ASSERT_FALSE(writeWidgetFrame(path, &red));
    EXPECT_EQ(slurp(path), buildWidgetFrame(&red));
    ASSERT_FALSE(writeWidgetFrame(path, nullptr));
    EXPECT_EQ(slurp(path), buildWidgetFrame(nullptr));
    EXPECT_EQ(TempDir::list(dir.path()), std::vector<std::string>{"reticle.bin"});
}

TEST(WriteWidgetFrame, MissingFolderIsNotFoundAndLeavesNothing) {
    TempDir dir;
    const auto path = dir / "LocalState" / "reticle.bin";
    const Status status = writeWidgetFrame(path, nullptr);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->notFound) << status->text;
    EXPECT_FALSE(status->text.empty());
    EXPECT_TRUE(TempDir::list(dir.path()).empty());
}

#ifdef _WIN32
bool underWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The widget keeps the file open with full sharing while it reads. Windows replaces it
// through the POSIX-semantics rename; Wine 8 lacks that and its classic replace is refused
// while the reader holds the file, which must then leave the old frame whole and no litter.
TEST(WriteWidgetFrame, ReplacesAFileThatAReaderHoldsOpen) {
    TempDir dir;
    const auto path = dir / "reticle.bin";
    ASSERT_FALSE(writeWidgetFrame(path, nullptr));
    HANDLE reader = CreateFileW(path.wstring().c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    const Image red = pixels(1, 1, {255, 0, 0, 255});
    const Status status = writeWidgetFrame(path, &red);
    if (underWine()) {
        ASSERT_TRUE(status) << "Wine replaced a file held open";
        EXPECT_EQ(slurp(path), buildWidgetFrame(nullptr));
    } else {
        ASSERT_FALSE(status) << status->text;
        EXPECT_EQ(slurp(path), buildWidgetFrame(&red));
    }
    char header[12] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(reader, header, sizeof header, &read, nullptr));
    EXPECT_EQ(std::string(header, read), buildWidgetFrame(nullptr)) << "the reader keeps the old frame";
    CloseHandle(reader);
    EXPECT_EQ(TempDir::list(dir.path()), std::vector<std::string>{"reticle.bin"});
    ASSERT_FALSE(writeWidgetFrame(path, &red)) << "replacing works again once the reader let go";
    EXPECT_EQ(slurp(path), buildWidgetFrame(&red));
}
#endif

}  // namespace
}  // namespace veltrane
