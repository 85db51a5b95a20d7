// Connections that have not sent a request with the key hold little: a header of at most
// the header limit, and at most so many of them open, the oldest closed first. The
// editor's own connections are never among them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "server/http_server.h"
#include "server/limits.h"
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

TEST(Strangers, OneTooManyClosesTheFullestThenTheOldestAndTheEditorIsServed) {
    ServiceFixture service;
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
