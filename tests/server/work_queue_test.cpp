// The handler threads: they start while work waits, up to their cap, end when idle, survive
// a throwing job, and stopping drops what has not started.
#include "server/work_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "gate.h"

namespace veltrane::testing {
namespace {

using namespace std::chrono_literals;

// Polls for a condition that the threads reach by themselves; false after the time.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = 10s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(WorkQueue, GrowsToItsCapWhileWorkWaitsAndKeepsNoIdleThread) {
    WorkQueue queue(3, 100ms);
    EXPECT_EQ(queue.threads(), 0);
    Gate gate;
    std::atomic<int> done{0};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(queue.post([&] {
            gate.enter();
            ++done;
        }));
    }
    ASSERT_TRUE(gate.awaitEntered(3));
    EXPECT_EQ(queue.threads(), 3);  // the cap, not one per job
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(gate.entered(), 3);
    gate.open();
    ASSERT_TRUE(eventually([&] { return done == 5; }));
    EXPECT_TRUE(eventually([&] { return queue.threads() == 0; }));
    // Work after the threads ended starts a thread again.
    std::atomic<bool> ran{false};
    ASSERT_TRUE(queue.post([&] { ran = true; }));
    EXPECT_TRUE(eventually([&] { return ran.load(); }));
}

TEST(WorkQueue, AThrowingJobEndsOnlyItself) {
    WorkQueue queue(1, 1s);
    ASSERT_TRUE(queue.post([] { throw std::runtime_error("boom"); }));
    std::atomic<bool> ran{false};
    ASSERT_TRUE(queue.post([&] { ran = true; }));
    EXPECT_TRUE(eventually([&] { return ran.load(); }));
}

TEST(WorkQueue, StopDropsQueuedJobsAndWaitsForRunningOnes) {
    WorkQueue queue(2, 10s);
    Gate gate;
    std::atomic<int> finished{0};
    std::atomic<int> started{0};
    auto owned = std::make_shared<int>(0);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(queue.post([&, owned] {
            ++started;
            gate.enter();
            ++finished;
        }));
    }
    ASSERT_TRUE(gate.awaitEntered(2));
    std::atomic<bool> stopReturned{false};
    std::thread stopper([&] {
        queue.stop();
        stopReturned = true;
    });
    // Stopping has begun once the queue refuses work; it still waits for the two running jobs.
    // The stopper is a new thread: a loaded machine may start it late, so up to ten seconds.
    ASSERT_TRUE(eventually([&] { return !queue.post([] {}); }));
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(stopReturned);
    gate.open();
    stopper.join();
    EXPECT_TRUE(stopReturned);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(queue.threads(), 0);
    EXPECT_EQ(owned.use_count(), 1);  // the dropped jobs are gone with what they held
    EXPECT_FALSE(queue.post([&] { ++started; }));
    EXPECT_EQ(started, 2);
}

// The service drops its lanes before it closes the connections: from the moment drop()
// returns, no queued job starts, though the running one finishes later.
TEST(WorkQueue, DropReturnsAtOnceAndNothingQueuedStartsAfterIt) {
    WorkQueue queue(1, 10s);
    Gate gate;
    std::atomic<int> started{0};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(queue.post([&] {
            ++started;
            gate.enter();
        }));
    }
    ASSERT_TRUE(gate.awaitEntered(1));
    queue.drop();  // returns while the first job still waits at the gate
    EXPECT_EQ(started, 1);
    gate.open();
    queue.stop();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(queue.post([&] { ++started; }));
}

}  // namespace
}  // namespace veltrane::testing
