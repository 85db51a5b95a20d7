// The stamps of the system's file functions on real files: under Wine these come from
// GetFileInformationByHandleEx's folder listing, on the files the main program's way of
// writing leaves.
#include <gtest/gtest.h>

#include "gamebar/file_api.h"
#include "gamebar/frame_files.h"
#include "testing/temp_dir.h"

namespace veltrane::gamebar {
namespace {

namespace fs = std::filesystem;
using veltrane::testing::spit;
using veltrane::testing::TempDir;

class FileStampTest : public ::testing::Test {
protected:
    FileStamp stampOf(const fs::path& path) {
        auto stamp = files->stampOf(path);
        EXPECT_TRUE(stamp) << (stamp.error ? stamp.error->what() : "");
        return stamp.value;
    }
    void write(const fs::path& path, const std::string& bytes) {
        spit(path, bytes);
        fs::last_write_time(path, fakes::fixedTime(3));
    }

    TempDir temp;
    fs::path target = temp / "reticle.bin";
    std::unique_ptr<FileApi> files = makeSystemFileApi();
};

TEST_F(FileStampTest, RenameIntoPlaceBringsANewIdentityAtTheSameTimeAndSize) {
    write(target, "first frame");
    const FileStamp before = stampOf(target);
    EXPECT_EQ(before.size, 11u);
    EXPECT_NE(before.lastWrite, FileTime{});

    write(temp / "reticle-1.tmp", "other frame");
    fs::rename(temp / "reticle-1.tmp", target);
    const FileStamp after = stampOf(target);
    EXPECT_EQ(after.size, before.size);
    EXPECT_EQ(after.lastWrite, before.lastWrite);
    EXPECT_EQ(after.identity.volume, before.identity.volume);
    EXPECT_NE(after.identity, before.identity);
}

TEST_F(FileStampTest, FileRewrittenInPlaceKeepsItsIdentity) {
    write(target, "first frame");
    const FileStamp before = stampOf(target);
    write(target, "other frame");
    const FileStamp after = stampOf(target);
    EXPECT_EQ(after.identity, before.identity);
    EXPECT_EQ(after, before) << "same identity, size and time: nothing tells these two apart";
}

TEST_F(FileStampTest, StampsAmongOtherFilesAndOfMissingOnes) {
    write(temp / "reticle-7.tmp", "a temporary file of the writer");
    write(target, "frame");
    write(temp / "zzz.bin", "after it");
    EXPECT_EQ(stampOf(target).size, 5u);

    struct Case {
        const char* name;
        fs::path path;
    };
    const Case cases[] = {
        {"missing file", temp / "other.bin"},
        {"missing folder", temp / "missing" / "reticle.bin"},
    };
    for (const auto& c : cases) {
        auto stamp = files->stampOf(c.path);
        ASSERT_FALSE(stamp) << c.name;
        EXPECT_TRUE(stamp.error->code() == kResultFileNotFound || stamp.error->code() == kResultPathNotFound)
            << c.name << ": " << stamp.error->what();
    }
}

}  // namespace
}  // namespace veltrane::gamebar
