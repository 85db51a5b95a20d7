// One copy per user: the lock, the socket a second start connects to, and the hand-over.
#include "linux/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <chrono>
#include <future>

#include "testing/temp_dir.h"

namespace veltrane {
namespace {

using testing::TempDir;

TEST(SingleInstance, TheSecondClaimFindsTheFirstAndHandsOver) {
    TempDir dir;
    Result<Instance> first = claimInstance(dir / "instance.lock", dir / "instance.sock");
    ASSERT_TRUE(first) << first.error->text;
    EXPECT_FALSE(first.value.alreadyRunning);
    ASSERT_TRUE(first.value.listener);
    EXPECT_EQ(acceptHandOver(first.value.listener.get()), std::nullopt) << "nothing waits yet";

    Result<Instance> second = claimInstance(dir / "instance.lock", dir / "instance.sock");
    ASSERT_TRUE(second) << second.error->text;
    EXPECT_TRUE(second.value.alreadyRunning);
    EXPECT_FALSE(second.value.listener);

    // The hand-over returns once the running copy took it up, not before.
    auto handed = std::async(std::launch::async, [&] { return handOver(dir / "instance.sock"); });
    pollfd waiting{first.value.listener.get(), POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 5000), 1);
    EXPECT_EQ(handed.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    EXPECT_EQ(acceptHandOver(first.value.listener.get()), "open");
    const Status status = handed.get();
    EXPECT_FALSE(status) << status->text;
}

// A second start carries its word (an action from its command line) as one line; a peer that
// sends none, or too long a line, asks for the editor.
TEST(SingleInstance, AHandOverCarriesItsWord) {
    TempDir dir;
    Result<Instance> first = claimInstance(dir / "instance.lock", dir / "instance.sock");
    ASSERT_TRUE(first) << first.error->text;
    const std::string longest(kHandOverWordLimit, 'w');
    const std::pair<std::string, std::string> rows[] = {
        {"toggle", "toggle"}, {"beacon", "beacon"}, {longest, longest}, {longest + "w", "open"}, {"", "open"},
    };
    for (const auto& [sent, taken] : rows) {
        auto handed = std::async(std::launch::async, [&, word = sent] { return handOver(dir / "instance.sock", word); });
        pollfd waiting{first.value.listener.get(), POLLIN, 0};
        ASSERT_EQ(::poll(&waiting, 1, 5000), 1);
        EXPECT_EQ(acceptHandOver(first.value.listener.get()), taken) << sent;
        const Status status = handed.get();
        EXPECT_FALSE(status) << status->text;
    }
}

TEST(SingleInstance, ASocketLeftByAnEndedCopyIsReplaced) {
    TempDir dir;
    {
        Result<Instance> ended = claimInstance(dir / "instance.lock", dir / "instance.sock");
        ASSERT_TRUE(ended);
    }  // lock and listener closed, the socket's name stays behind
    struct stat info {};
    ASSERT_EQ(::stat((dir / "instance.sock").c_str(), &info), 0);
    Result<Instance> next = claimInstance(dir / "instance.lock", dir / "instance.sock");
    ASSERT_TRUE(next) << next.error->text;
    EXPECT_FALSE(next.value.alreadyRunning);
}

TEST(SingleInstance, NobodyListeningEndsTheHandOverWithAnError) {
    TempDir dir;
    const auto started = std::chrono::steady_clock::now();
    const Status status = handOver(dir / "instance.sock");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text, "connect " + (dir / "instance.sock").string() + ": No such file or directory");
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2900)) << "waited for a starting copy";
}

}  // namespace
}  // namespace veltrane
