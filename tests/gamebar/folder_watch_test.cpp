// The Win32 build's folder watch on a real folder, under Wine: a rename into place reaches
// the handler through the thread's message queue, and a watch that is gone calls nothing.
#include "gamebar/win32/folder_watch.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace veltrane::gamebar::win32 {
namespace {

namespace fs = std::filesystem;
using veltrane::testing::spit;
using veltrane::testing::TempDir;

// Runs the thread's messages until calls reaches want or the deadline passes.
void pumpUntil(const int& calls, int want) {
    const ULONGLONG deadline = GetTickCount64() + 10'000;
    MSG message;
    while (calls < want && GetTickCount64() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
}

TEST(FolderWatchTest, RenameIntoPlaceCallsTheHandlerOnThisThread) {
    TempDir temp;
    int calls = 0;
    DWORD thread = 0;
    auto watch = std::make_unique<FolderWatchImpl>(temp.path(), [&] {
        ++calls;
        thread = GetCurrentThreadId();
    });
    spit(temp / "reticle-1.tmp", "frame");
    fs::rename(temp / "reticle-1.tmp", temp / "reticle.bin");
    pumpUntil(calls, 1);
    ASSERT_GE(calls, 1);
    EXPECT_EQ(thread, GetCurrentThreadId());

    // Once the first wake-up arrived, later changes wake it again.
    int before = calls;
    spit(temp / "reticle-2.tmp", "frame");
    fs::rename(temp / "reticle-2.tmp", temp / "reticle.bin");
    pumpUntil(calls, before + 1);
    EXPECT_GT(calls, before);
}

TEST(FolderWatchTest, AWatchThatIsGoneCallsNothing) {
    TempDir temp;
    int calls = 0;
    auto watch = std::make_unique<FolderWatchImpl>(temp.path(), [&] { ++calls; });
    spit(temp / "reticle.bin", "frame");
    pumpUntil(calls, 1);
    ASSERT_GE(calls, 1) << "the watch never woke";

    // A change whose wake-up may already be queued, then the watch goes.
    spit(temp / "other.bin", "frame");
    Sleep(200);
    int atEnd = calls;
    watch.reset();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    EXPECT_EQ(calls, atEnd);
}

TEST(FolderWatchTest, MissingFolderIsRefused) {
    TempDir temp;
    try {
        FolderWatchImpl watch(temp / "missing", [] {});
        FAIL() << "a missing folder was watched";
    } catch (const PlatformError& error) {
        EXPECT_TRUE(error.code() == kResultFileNotFound || error.code() == kResultPathNotFound) << error.what();
    }
}

}  // namespace
}  // namespace veltrane::gamebar::win32
