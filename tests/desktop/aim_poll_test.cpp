// The poll loop both programs run on their poller's thread, driven by a scripted reader and
// a wait that does not sleep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/aim_poll.h"

namespace veltrane {
namespace {

using Clock = std::chrono::steady_clock;

// Readings in order; a reading past the script fails. Logs each call.
class ScriptedReader final : public AimReader {
public:
    ScriptedReader(std::vector<bool> downs, std::vector<bool> lookLater) : downs_(std::move(downs)), later_(std::move(lookLater)) {}
    void ask() override { log += "a"; }
    Result<AimSample> read(Clock::time_point) override {
        log += "r";
        if (reads_ == downs_.size()) return Result<AimSample>::fail("gone");
        return {AimSample{DeviceState::Present, downs_[reads_++], {}}, std::nullopt};
    }
    Clock::time_point due(Clock::time_point next) const override {
        return reads_ <= later_.size() && later_[reads_ - 1] ? next + std::chrono::seconds(1) : next;
    }
    std::string log;

private:
    std::vector<bool> downs_;
    std::vector<bool> later_;
    std::size_t reads_ = 0;
};

TEST(AimPoll, ReadsAfterEachWaitAsksAgainAndReportsEachChangeOnce) {
    ScriptedReader reader({false, false, true, true, false}, {});
    std::vector<bool> reported;
    int waits = 0;
    runAimPoll(
        reader, [&](Clock::time_point, bool) { return ++waits <= 5; },
        [&](const AimSample& sample) { reported.push_back(sample.down); });
    EXPECT_EQ(reader.log, "ararararara");
    EXPECT_EQ(reported, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(waits, 6);
}

TEST(AimPoll, AFailedReadingEndsThePollWithoutAnotherWait) {
    ScriptedReader reader({true}, {});
    int waits = 0;
    std::vector<bool> reported;
    runAimPoll(
        reader, [&](Clock::time_point, bool) { return ++waits < 100; },
        [&](const AimSample& sample) { reported.push_back(sample.down); });
    EXPECT_EQ(reader.log, "arar");
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(reported, (std::vector<bool>{true}));
}

TEST(AimPoll, AReaderWithNothingToReadSaysSoToTheWaitOnce) {
    // The second reading has nothing before a second later; the third is back on the period.
    ScriptedReader reader({false, false, false, false}, {false, true, false});
    std::vector<bool> later;
    std::vector<Clock::time_point> until;
    runAimPoll(
        reader,
        [&](Clock::time_point time, bool isLater) {
            later.push_back(isLater);
            until.push_back(time);
            return later.size() <= 4;
        },
        [](const AimSample&) {});
    EXPECT_EQ(later, (std::vector<bool>{false, false, true, false, false}));
    // The periods go on from the later time (the wait here returns at once, so none overran).
    using std::chrono::milliseconds;
    ASSERT_EQ(until.size(), 5u);
    EXPECT_EQ(until[1] - until[0], milliseconds(8));
    EXPECT_EQ(until[2] - until[1], milliseconds(1008));
    EXPECT_EQ(until[3] - until[2], milliseconds(8));
    EXPECT_EQ(until[4] - until[3], milliseconds(8));
}

}  // namespace
}  // namespace veltrane
