// The read and idle time limits on real connections: slow clients are cut off and never
// hold up anyone else. These take some 50 s, so they live apart from the fast suite.
#include <gtest/gtest.h>

#include <thread>

#include "server/limits.h"
#include "server_fixture.h"

namespace veltrane::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How late a close may come on a loaded two-core machine (sanitizers, other builds): less
// than the gap between any two limits that a test tells apart.
constexpr auto kLate = 5s;

// The server must close at the limit: never before it, and well before the next limit.
void expectClosedAt(Connection& connection, Clock::time_point start, std::chrono::seconds limit) {
    EXPECT_FALSE(connection.closedWithin(std::chrono::duration_cast<std::chrono::milliseconds>(limit - 500ms)))
        << "closed before the limit";
    EXPECT_TRUE(connection.closedWithin(500ms + kLate)) << "not closed at the limit";
    auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, limit - 200ms);
    EXPECT_LE(elapsed, limit + kLate);
}

void expectAnswered(ServiceFixture& service) {
    auto reply = service.api("GET", "/api/state");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

TEST(SlowClients, AllLimitsCutOffWhileOthersAreServed) {
    ServiceFixture service;
    auto start = Clock::now();

    // Partial header, then silence: the header limit from the connection's start.
    std::thread header([&] {
        Connection connection(service.port);
        connection.send("GET /api/state HTTP/1.1\r\nHost: " + service.host + "\r\n");
        expectClosedAt(connection, start, kHeaderTimeout);
    });
    // A connection that sends nothing at all is cut at the same limit.
    std::thread silent([&] {
        Connection connection(service.port);
        expectClosedAt(connection, start, kHeaderTimeout);
    });
    // A body dripped a byte every 500 ms: the whole-request limit.
    std::thread body([&] {
        Connection connection(service.port);
        connection.send("POST /api/preview HTTP/1.1\r\nHost: " + service.host + "\r\nX-Veltrane-Key: " + service.key +
                        "\r\nContent-Length: 1000\r\n\r\n");
        while (Clock::now() - start < kRequestTimeout + kLate) {
            if (!connection.send(" ")) break;
            auto reply = connection.read(500ms);
            if (reply) {
                // A body cut off by the limit is answered as a failed read, then closed.
                EXPECT_EQ(reply->status, 400);
                break;
            }
        }
        EXPECT_TRUE(connection.closedWithin(kLate));
        auto elapsed = Clock::now() - start;
        EXPECT_GE(elapsed, kRequestTimeout - 200ms);
        EXPECT_LE(elapsed, kRequestTimeout + kLate);
    });
    // Meanwhile others are answered at once.
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(300ms);
        expectAnswered(service);
    }
    header.join();
    silent.join();
    body.join();
}

TEST(SlowClients, IdleKeepAliveIsClosedAfterThirtySeconds) {
    ServiceFixture service;
    Connection connection(service.port);
    connection.send(rawRequest("GET", "/", service.hostHeader()));
    ASSERT_TRUE(connection.read());
    auto answered = Clock::now();
    // A follow-up request's header limit runs from its first byte, not from the last answer.
    std::this_thread::sleep_for(kHeaderTimeout + 1s);
    connection.send("GET / HTTP/1.1\r\n");
    std::this_thread::sleep_for(1s);
    connection.send("Host: " + service.host + "\r\n\r\n");
    auto second = connection.read(kLate);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 200);
    answered = Clock::now();
    expectAnswered(service);
    expectClosedAt(connection, answered, kIdleTimeout);
}

TEST(SlowClients, FollowUpHeaderLimitRunsFromItsFirstByte) {
    ServiceFixture service;
    Connection connection(service.port);
    connection.send(rawRequest("GET", "/", service.hostHeader()));
    ASSERT_TRUE(connection.read());
    std::this_thread::sleep_for(2s);
    auto firstByte = Clock::now();
    connection.send("GET / HTTP/1.1\r\n");
    expectClosedAt(connection, firstByte, kHeaderTimeout);
}

}  // namespace
}  // namespace veltrane::testing
