// Connections that have not sent a request with the key hold little: a header of at most
// the header limit, and at most so many of them open, the fullest and then the oldest closed
// first once past their first moments. The editor's own connections are never among them,
// and its new connection outlives a flood of newer ones until its request is in.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "server/http_server.h"
#include "server/limits.h"
#include "server/strangers.h"
#include "server_fixture.h"

namespace veltrane::testing {
namespace {

using namespace std::chrono_literals;

// A GET "/" whose header (request line to the blank line) is exactly `size` bytes.
std::string headerOfSize(const std::string& host, std::size_t size) {
    std::string head = "GET / HTTP/1.1\r\nHost: " + host + "\r\nX-Pad: ";
    std::string tail = "\r\n\r\n";
    return head + std::string(size - head.size() - tail.size(), 'p') + tail;
}

TEST(Strangers, HeaderAtTheLimitIsReadAndOneByteMoreIsRefused) {
    ServiceFixture service;
    Connection atLimit(service.port);
    ASSERT_TRUE(atLimit.send(headerOfSize(service.host, kHeaderLimit)));
    auto reply = atLimit.read(5s);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);

    Connection over(service.port);
    over.send(headerOfSize(service.host, kHeaderLimit + 1));
    reply = over.read(5s);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 431);
    EXPECT_TRUE(over.closedWithin(5s));

    // The fuzzed path draws the same line.
    Site site = makeSite(service.port, service.key);
    EXPECT_TRUE(answerBytes(service.app, site, headerOfSize(service.host, kHeaderLimit)).starts_with("HTTP/1.1 200"));
    EXPECT_TRUE(answerBytes(service.app, site, headerOfSize(service.host, kHeaderLimit + 1)).starts_with("HTTP/1.1 431"));
}

// A grace far longer than connecting hundreds of sockets takes on a loaded machine (the tests
// never wait for it to pass): only the rule the test is about decides which are closed.
constexpr StrangersGrace kLongGrace{std::chrono::minutes(1)};

TEST(Strangers, OneTooManyClosesTheFullestThenTheOldestAndTheEditorIsServed) {
    // A short grace, slept past by a second: that second lets a loaded machine's service accept
    // the last of the strangers and read the bytes of the one that holds the most.
    constexpr std::chrono::milliseconds grace{100};
    ServiceFixture service(StrangersGrace{grace});
    Connection editor(service.port);
    ASSERT_TRUE(editor.send(rawRequest("GET", "/api/state", service.apiHeaders())));
    ASSERT_TRUE(editor.read());

    std::vector<std::unique_ptr<Connection>> strangers;
    auto open = [&] {
        strangers.push_back(std::make_unique<Connection>(service.port));
        strangers.back()->send("GET / HTTP/1.1\r\nX-Endless: aaaa");
    };
    for (std::size_t i = 0; i < kUntrustedConnections; ++i) open();
    strangers[5]->send(std::string(1000, 'a'));
    // As many as allowed stay open (until the header time limit).
    EXPECT_FALSE(strangers.front()->closedWithin(500ms));
    std::this_thread::sleep_for(grace + 1s);  // all of them past their grace
    open();  // closes the one that holds the most
    EXPECT_TRUE(strangers[5]->closedWithin(3s));
    EXPECT_FALSE(strangers[0]->closedWithin(200ms));
    open();  // of equals, the oldest
    EXPECT_TRUE(strangers[0]->closedWithin(3s));
    EXPECT_FALSE(strangers[1]->closedWithin(200ms));

    // The editor's open connection is no stranger and goes on being served.
    ASSERT_TRUE(editor.send(rawRequest("GET", "/api/state", service.apiHeaders())));
    auto again = editor.read(2s);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
    // So is a new one, which gets in by closing the oldest stranger.
    auto fresh = service.api("GET", "/api/state");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->status, 200);
    EXPECT_TRUE(strangers[1]->closedWithin(3s));
}

// The editor connects, and its request follows a few milliseconds later; meanwhile a flood
// of strangers opens many more connections that send nothing. Closing the oldest of equals
// at once would close the editor's.
TEST(Strangers, TheEditorsNewConnectionOutlivesAFloodOfNewerEmptyOnes) {
    ServiceFixture service(kLongGrace);
    Connection editor(service.port);
    std::vector<std::unique_ptr<Connection>> strangers;
    for (std::size_t i = 0; i < 2 * kUntrustedConnections; ++i) {
        strangers.push_back(std::make_unique<Connection>(service.port));
    }
    std::this_thread::sleep_for(100ms);  // the flood accepted, all within the grace
    ASSERT_TRUE(editor.send(rawRequest("GET", "/api/state", service.apiHeaders())));
    auto reply = editor.read(5s);
    ASSERT_TRUE(reply) << "the editor's connection was closed";
    EXPECT_EQ(reply->status, 200);
    // The strangers are still within their grace too.
    EXPECT_FALSE(strangers.front()->closedWithin(100ms));
}

// Beyond the newcomers' allowance the oldest of them is closed even within its grace: what
// strangers hold stays bounded however fast they connect.
TEST(Strangers, OneNewcomerBeyondTheAllowanceClosesTheOldest) {
    ServiceFixture service(kLongGrace);
    std::vector<std::unique_ptr<Connection>> strangers;
    for (std::size_t i = 0; i < kUntrustedConnections + kNewConnections; ++i) {
        strangers.push_back(std::make_unique<Connection>(service.port));
    }
    std::this_thread::sleep_for(100ms);  // all accepted, all within the grace
    EXPECT_FALSE(strangers[0]->closedWithin(50ms));
    strangers.push_back(std::make_unique<Connection>(service.port));
    EXPECT_TRUE(strangers[0]->closedWithin(3s));
    EXPECT_FALSE(strangers[1]->closedWithin(100ms));
}

// The rule at its exact edges, with made-up times.
TEST(Strangers, WhichToCloseAtTheEdgesOfTheGraceAndTheAllowance) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    const Clock::time_point settled = now - kFirstBytesGrace;                       // just past the grace
    const Clock::time_point arriving = now - kFirstBytesGrace + Clock::duration(1);  // just within it
    auto positions = [](std::size_t first, std::size_t count) {
        std::vector<std::size_t> out(count);
        std::iota(out.begin(), out.end(), first);
        return out;
    };
    struct Case {
        const char* what;
        std::size_t settledCount;
        std::size_t arrivingCount;
        std::vector<std::pair<std::size_t, std::size_t>> held;  // position, bytes
        std::vector<std::size_t> closed;
    };
    const Case cases[] = {
        {"64 past the grace: none", 64, 0, {}, {}},
        {"65 past the grace: the oldest", 65, 0, {}, {0}},
        {"65 past the grace: the fullest", 65, 0, {{7, 10}, {9, 3}}, {7}},
        {"of two equally full, the older", 65, 0, {{40, 10}, {7, 10}}, {7}},
        {"65 just within the grace: none", 0, 65, {}, {}},
        {"one past, then 64 within: the one past", 1, 64, {}, {0}},
        {"one past holding nothing goes before a newcomer holding much", 1, 64, {{30, 5000}}, {0}},
        {"320 within the grace: none", 0, 320, {}, {}},
        {"321 within the grace: the oldest", 0, 321, {}, {0}},
        {"321 within the grace: the fullest", 0, 321, {{200, 1}}, {200}},
        {"322 within the grace: the two oldest", 0, 322, {}, {0, 1}},
        {"100 past and 300 within: the 100 past", 100, 300, {}, positions(0, 100)},
        {"10 past and 315 within: the 10 past", 10, 315, {}, positions(0, 10)},
        {"2 past and 330 within: the 2 past and the 10 oldest within", 2, 330, {},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        std::vector<Stranger> strangers;
        for (std::size_t i = 0; i < c.settledCount; ++i) strangers.push_back({settled, 0});
        for (std::size_t i = 0; i < c.arrivingCount; ++i) strangers.push_back({arriving, 0});
        for (auto [position, bytes] : c.held) strangers[position].held = bytes;
        EXPECT_EQ(strangersToClose(strangers, now, kFirstBytesGrace), c.closed) << c.what;
    }
    // The grace is the caller's: 65 opened half a second ago are all still within a minute's.
    std::vector<Stranger> recent(65, Stranger{now - 500ms, 0});
    EXPECT_EQ(strangersToClose(recent, now, std::chrono::minutes(1)), std::vector<std::size_t>{});
    EXPECT_EQ(strangersToClose(recent, now, 500ms), std::vector<std::size_t>{0});
}

// A request that carries no key never has its body read, whatever its path.
TEST(Strangers, BodiesAreReadOnlyForKeyedRequests) {
    ServiceFixture service;
    Connection connection(service.port);
    ASSERT_TRUE(connection.send("POST / HTTP/1.1\r\nHost: " + service.host + "\r\nContent-Length: 200000\r\n\r\n"));
    auto reply = connection.read(5s);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(connection.closedWithin(5s));
}

}  // namespace
}  // namespace veltrane::testing
