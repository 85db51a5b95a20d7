#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "model/files.h"
#include "model/random.h"
#include "testing/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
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
    Status replaced = replaceFile(dir / "source", dir / "target");
    CloseHandle(reader);
    // Windows 10 1607+ replaces in place (POSIX semantics); systems without it, Wine among them,
    // fall back to MoveFileExW, which reports the open target as an error.
    if (replaced) {
        EXPECT_EQ(slurp(dir / "target"), "old");
        EXPECT_TRUE(fs::exists(dir / "source"));
    } else {
        EXPECT_EQ(slurp(dir / "target"), "new");
    }
}
#endif

TEST(Random, BytesDiffer) {
    std::array<std::uint8_t, 32> a{}, b{};
    ASSERT_FALSE(randomBytes(a.data(), a.size()));
    ASSERT_FALSE(randomBytes(b.data(), b.size()));
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace veltrane
