#include <gtest/gtest.h>

#include "linux/aim_word.h"

namespace veltrane {
namespace {

TEST(AimWord, ReportsTravelThroughTheActionQueue) {
    const AimReport reports[] = {
        {1, {DeviceState::Present, true, {}}},
        {42, {DeviceState::Missing, false, {}}},
        {7, {DeviceState::Denied, false, "/dev/input/event3: Permission denied"}},
        {4294967295u, {DeviceState::Failed, false, "a: b: c"}},  // the words hold colons too
    };
    for (const AimReport& report : reports) {
        const std::string word = aimWord(report.poll, report.sample);
        EXPECT_EQ(readAimWord(word), report) << word;
    }
    EXPECT_EQ(aimWord(3, {DeviceState::Denied, false, "x"}), "aim-3:2:0:x");
    for (const char* other : {"aim-", "aim-1", "aim-1:0:1", "aim-x:0:1:", "aim-1:4:0:", "aim-1:0:2:", "aim-held:3",
                              "aim-1;0:1:", "refresh", "aim-4294967296:0:0:"})
        EXPECT_EQ(readAimWord(other), std::nullopt) << other;
}

}  // namespace
}  // namespace veltrane
