#include "gamebar/frame_change.h"

#include <gtest/gtest.h>

namespace veltrane::gamebar {
namespace {

constexpr FileIdentity kFirstFile{0x1234, 0x0001'0000'0000'0040, 0};
constexpr FileIdentity kSecondFile{0x1234, 0x0001'0000'0000'0041, 0};
constexpr FileIdentity kSameIndexHighHalf{0x1234, 0x0001'0000'0000'0040, 1};
constexpr FileIdentity kOtherVolume{0x5678, 0x0001'0000'0000'0040, 0};
constexpr FileTime kTick{0x5000'0000, 0x01DB'0000};
constexpr FileTime kNextTick{0x5002'625A, 0x01DB'0000};

Outcome<FileStamp> seenFile(FileIdentity identity, std::uint64_t size, FileTime lastWrite) {
    return {FileStamp{identity, size, lastWrite}};
}

TEST(FrameChangeTest, StepFromWhatWasShownAndWhatIsSeen) {
    const FileStamp shown{kFirstFile, 1036, kTick};
    struct Case {
        const char* name;
        std::optional<FileStamp> shown;
        Outcome<FileStamp> seen;
        FrameFileStep expected;
    };
    const Case cases[] = {
        {"same file, same size and time", shown, seenFile(kFirstFile, 1036, kTick), FrameFileStep::Keep},
        {"renamed into place within the same tick", shown, seenFile(kSecondFile, 1036, kTick), FrameFileStep::Load},
        {"identity differs only in its high half", shown, seenFile(kSameIndexHighHalf, 1036, kTick),
         FrameFileStep::Load},
        {"same index on another volume", shown, seenFile(kOtherVolume, 1036, kTick), FrameFileStep::Load},
        {"rewritten in place, a later tick", shown, seenFile(kFirstFile, 1036, kNextTick), FrameFileStep::Load},
        {"rewritten in place, time set back", shown, seenFile(kFirstFile, 1036, FileTime{}), FrameFileStep::Load},
        {"half written in place: shorter, same tick", shown, seenFile(kFirstFile, 500, kTick), FrameFileStep::Load},
        {"nothing shown yet", std::nullopt, seenFile(kFirstFile, 1036, kTick), FrameFileStep::Load},
        {"vanished", shown, Outcome<FileStamp>::fail(kResultFileNotFound), FrameFileStep::Clear},
        {"folder vanished", shown, Outcome<FileStamp>::fail(kResultPathNotFound), FrameFileStep::Clear},
        {"vanished with nothing shown", std::nullopt, Outcome<FileStamp>::fail(kResultFileNotFound),
         FrameFileStep::Clear},
        {"refused while the writer replaces it", shown, Outcome<FileStamp>::fail(kResultAccessDenied),
         FrameFileStep::Keep},
        {"sharing clash", shown, Outcome<FileStamp>::fail(static_cast<HResult>(0x80070020)), FrameFileStep::Keep},
    };
    for (const auto& c : cases) EXPECT_EQ(nextFrameFileStep(c.shown, c.seen), c.expected) << c.name;
}

}  // namespace
}  // namespace veltrane::gamebar
