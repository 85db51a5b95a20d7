#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "model/files.h"
#include "model/random.h"
#include "testing/temp_dir.h"

#ifdef _WIN32
#include <windows.h>

#include "testing/platform.h"
#endif

namespace veltrane {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::spit;
using testing::TempDir;

TEST(TempFile, NameFollowsThePatternAndIsRemovedUnlessRenamed) {
    TempDir dir;
    fs::path name;
    {
        auto temp = TempFile::create(dir.path(), "state-", ".tmp");
        ASSERT_TRUE(temp);
        name = temp.value.path();
        const std::string file = name.filename().string();
        EXPECT_EQ(file.rfind("state-", 0), 0u);
        EXPECT_EQ(file.substr(file.size() - 4), ".tmp");
        EXPECT_EQ(file.substr(6, file.size() - 10).find_first_not_of("0123456789"), std::string::npos);
        EXPECT_TRUE(fs::exists(name));
    }
    EXPECT_FALSE(fs::exists(name));
    EXPECT_TRUE(TempDir::list(dir.path()).empty());
}

TEST(TempFile, MissingFolderIsNotFound) {
    TempDir dir;
    auto temp = TempFile::create(dir / "absent", "reticle-", ".tmp");
    ASSERT_FALSE(temp);
    EXPECT_TRUE(temp.error->notFound);
}

TEST(Files, ReplaceAndRemove) {
    TempDir dir;
    spit(dir / "a", "new");
    spit(dir / "b", "old");
    ASSERT_FALSE(replaceFile(dir / "a", dir / "b"));
    EXPECT_EQ(slurp(dir / "b"), "new");
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_FALSE(removeFile(dir / "b"));
    auto again = removeFile(dir / "b");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->notFound);
    auto missing = readFile(dir / "b");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error->notFound);
}

TEST(Files, Utf8Paths) {
    TempDir dir;
    const fs::path path = dir.path() / pathFromUtf8("Профили.json");
    spit(path, "x");
    auto bytes = readFile(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes.value, "x");
    EXPECT_EQ(pathToUtf8(path.filename()), "Профили.json");
}

#ifdef _WIN32
// A reader that holds the target open with full sharing must not stop the replace.
TEST(Files, ReplaceWhileAReaderHoldsTheTargetOpen) {
    TempDir dir;
    spit(dir / "target", "old");
    HANDLE reader = CreateFileW((dir / "target").c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    spit(dir / "source", "new");
    Status failed = replaceFile(dir / "source", dir / "target");
    char held[3] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(reader, held, sizeof held, &got, nullptr));
    EXPECT_EQ(std::string(held, got), "old") << "the reader keeps what it opened";
    CloseHandle(reader);
    // Windows 10 1607+ replaces in place (POSIX semantics), as every save does there. Wine 8
    // lacks that rename and its classic replace refuses a target held open: the save fails and
    // leaves both files whole.
    if (testing::underWine()) {
        ASSERT_TRUE(failed) << "Wine replaced a file held open";
        EXPECT_EQ(slurp(dir / "target"), "old");
        EXPECT_EQ(slurp(dir / "source"), "new");
    } else {
        ASSERT_FALSE(failed) << failed->text;
        EXPECT_EQ(slurp(dir / "target"), "new");
        EXPECT_FALSE(fs::exists(dir / "source"));
    }
    ASSERT_FALSE(replaceFile(dir / "source", dir / "target")) << "replacing works again once the reader let go";
    EXPECT_EQ(slurp(dir / "target"), "new");
}
#endif

// What openForReading holds open may be renamed over and deleted meanwhile: on Windows the
// handle shares deletion, which the system checks (Wine too) before it lets anyone open the
// file for deleting or renaming.
TEST(Files, AFileOpenForReadingMayBeReplacedOrDeleted) {
    TempDir dir;
    spit(dir / "picture", "old");
    InputFile reader = openForReading(dir / "picture");
    ASSERT_TRUE(reader);
#ifdef _WIN32
    HANDLE deleter = CreateFileW((dir / "picture").c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(deleter, INVALID_HANDLE_VALUE) << "the reader refuses delete sharing";
    if (deleter != INVALID_HANDLE_VALUE) CloseHandle(deleter);
#else
    spit(dir / "next", "new");
    ASSERT_FALSE(replaceFile(dir / "next", dir / "picture"));
#endif
    char held[3] = {};
    EXPECT_EQ(std::fread(held, 1, sizeof held, reader.get()), 3u);
    EXPECT_EQ(std::string(held, 3), "old");
    reader.reset();
    EXPECT_FALSE(openForReading(dir / "missing"));
}

TEST(Random, BytesDiffer) {
    std::array<std::uint8_t, 32> a{}, b{};
    ASSERT_FALSE(randomBytes(a.data(), a.size()));
    ASSERT_FALSE(randomBytes(b.data(), b.size()));
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace veltrane
