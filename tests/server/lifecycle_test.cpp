// Connections over their life: keep-alive, pipelining, malformed requests, and the stop
// function dropping everything at once.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "model/json.h"
#include "server/http_server.h"
#include "server/limits.h"
#include "server_fixture.h"

namespace veltrane::testing {
namespace {

using namespace std::chrono_literals;

TEST(Lifecycle, KeepAliveAndPipelinedRequests) {
    ServiceFixture service;
    Connection connection(service.port);
    std::string two = rawRequest("GET", "/api/state", service.apiHeaders()) + rawRequest("GET", "/", service.hostHeader());
    ASSERT_TRUE(connection.send(two));
    auto first = connection.read();
    auto second = connection.read();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->status, 200);
    EXPECT_TRUE(first->body.starts_with("{\"Displays\""));
    EXPECT_EQ(second->body, slurp(editorBundle("index.html")));
    ASSERT_TRUE(connection.send(rawRequest("GET", "/index.html", service.hostHeader())));
    auto third = connection.read();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->status, 200);
}

TEST(Lifecycle, ConnectionCloseIsHonoured) {
    ServiceFixture service;
    Connection connection(service.port);
    ASSERT_TRUE(connection.send(rawRequest("GET", "/", {"Host: " + service.host, "Connection: close"})));
    auto reply = connection.read();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_TRUE(connection.closedWithin(3s));
}

TEST(Lifecycle, MalformedRequestsGetProtected400) {
    ServiceFixture service;
    for (std::string raw : {std::string("GARBAGE\r\n\r\n"), std::string("GET / HTTP/1.1\r\nBad Header\r\n\r\n"),
                            "GET http://" + service.host + "/ HTTP/1.1\r\nHost: " + service.host + "\r\n\r\n"}) {
        SCOPED_TRACE(raw);
        Connection connection(service.port);
        ASSERT_TRUE(connection.send(raw));
        auto reply = connection.read(5s);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        ASSERT_TRUE(reply->header("Content-Security-Policy"));
    }
}

TEST(Lifecycle, OversizedHeaderIsRefused) {
    ServiceFixture service;
    Connection connection(service.port);
    std::string raw = "GET / HTTP/1.1\r\nHost: " + service.host + "\r\nX-Big: " + std::string(1 << 20, 'a') + "\r\n\r\n";
    connection.send(raw);
    auto reply = connection.read(5s);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 431);
}

TEST(Lifecycle, ExpectContinueGetsTheBodyRead) {
    ServiceFixture service;
    Connection connection(service.port);
    std::string body = toJSON(defaults().Profiles[0]);
    ASSERT_TRUE(connection.send("POST /api/preview HTTP/1.1\r\nHost: " + service.host + "\r\nX-Veltrane-Key: " +
                                service.key + "\r\nExpect: 100-continue\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n"));
    auto interim = connection.read(3s);
    ASSERT_TRUE(interim);
    EXPECT_EQ(interim->status, 100);
    ASSERT_TRUE(connection.send(body));
    auto reply = connection.read(3s);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(*reply->header("Content-Type"), "image/png");
}

TEST(Lifecycle, OverlongJsonBodyIsAnsweredThenTheConnectionCloses) {
    ServiceFixture service;
    Connection connection(service.port);
    ASSERT_TRUE(connection.send(rawRequest("POST", "/api/preview", service.apiHeaders(), std::string(1 << 20, ' '))));
    auto reply = connection.read();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
    EXPECT_EQ(reply->body, "Проверьте параметры\n");
    EXPECT_TRUE(connection.closedWithin(5s));
}

TEST(Lifecycle, StopDropsOpenConnectionsAndRefusesNewOnes) {
    ServiceFixture service;
    Connection idle(service.port);
    Connection halfway(service.port);
    ASSERT_TRUE(idle.send(rawRequest("GET", "/", service.hostHeader())));
    ASSERT_TRUE(idle.read());
    ASSERT_TRUE(halfway.send("GET / HTTP/1.1\r\nHo"));
    std::this_thread::sleep_for(100ms);
    // Stop waits for neither connection: it returns long before the header limit would
    // have closed the half-sent request (its time is measured in bench/service_load.py).
    auto started = std::chrono::steady_clock::now();
    service.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, kHeaderTimeout);
    EXPECT_TRUE(idle.closedWithin(5s));
    EXPECT_TRUE(halfway.closedWithin(5s));
    Connection late(service.port);
    EXPECT_FALSE(late.connected() && late.send(rawRequest("GET", "/", service.hostHeader())) && late.read(1s));
}

// A service on demand has no thread until begin: a connection made before waits in the
// listener's backlog and is answered once it is begun; a second begin changes nothing. The
// 300 ms is how long the service has to show that nothing answers, not a margin it must meet.
TEST(Lifecycle, AServiceOnDemandAnswersOnceBegun) {
    ServiceFixture service({}, {}, {}, ServiceFixture::Start::OnDemand);
    Connection early(service.port);
    ASSERT_TRUE(early.connected());
    ASSERT_TRUE(early.send(rawRequest("GET", "/api/limits", service.apiHeaders())));
    EXPECT_FALSE(early.read(300ms));
    service.begin();
    std::optional<Reply> reply = early.read();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    service.begin();
    reply = service.api("GET", "/api/limits");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

// Stopped before it was begun, it closes its listener, and a begin after the stop starts
// nothing that would answer.
TEST(Lifecycle, AServiceOnDemandStopsUnbegun) {
    ServiceFixture service({}, {}, {}, ServiceFixture::Start::OnDemand);
    Connection early(service.port);
    ASSERT_TRUE(early.connected());
    service.stop();
    service.begin();
    Connection late(service.port);
    EXPECT_FALSE(late.connected() && late.send(rawRequest("GET", "/", service.hostHeader())) && late.read(1s));
}

// The program closes from another thread as soon as it is asked to, and closing stops the
// service. The pause gives that stop every chance to overtake an answer not yet sent.
TEST(Lifecycle, ExitIsAnsweredBeforeTheServiceStops) {
    std::promise<void> asked;
    std::thread closer;
    ServiceFixture service([&](const std::string& name) {
        if (name != "exit") return;
        closer = std::thread([&service] { service.stop(); });
        asked.set_value();
        std::this_thread::sleep_for(200ms);
    });
    auto reply = service.api("POST", "/api/action", R"({"Action":"exit"})");
    std::future<void> done = asked.get_future();
    ASSERT_EQ(done.wait_for(5s), std::future_status::ready);
    closer.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 204);
    EXPECT_EQ(service.sent(), std::vector<std::string>{"exit"});
}

// The bytes that answerBytes (what the fuzzer runs) gives back are those that the socket
// gives back for the same input: pipelined routes, a refused Host, a request refused on its
// header whose body is then not read, and the connection's end.
TEST(Lifecycle, AnswerBytesMatchesTheNetworkPath) {
    ServiceFixture service;
    std::string raw = rawRequest("GET", "/api/state", service.apiHeaders()) +
                      rawRequest("POST", "/api/action", service.apiHeaders(), R"({"Action":"beacon"})") +
                      rawRequest("POST", "/api/preview", service.apiHeaders(), "{") +
                      "GET / HTTP/1.1\r\nHost: nowhere\r\n\r\n" + rawRequest("HEAD", "/index.html", service.hostHeader()) +
                      rawRequest("POST", "/api/preview", service.hostHeader(), std::string(300, ' ')) +
                      rawRequest("GET", "/", service.hostHeader());
    Connection connection(service.port);
    ASSERT_TRUE(connection.send(raw));
    std::optional<std::string> network = connection.readUntilClosed(10s);
    ASSERT_TRUE(network);
    Site site = makeSite(service.port, service.key);
    std::string fuzzed = answerBytes(service.app, site, raw);
    EXPECT_EQ(fuzzed, *network);
    EXPECT_TRUE(fuzzed.starts_with("HTTP/1.1 200 OK\r\n")) << fuzzed;
    EXPECT_NE(fuzzed.find("\r\n\r\nhost\n"), std::string::npos);
    EXPECT_TRUE(fuzzed.ends_with("Откройте редактор через Veltrane.exe\n"));
    EXPECT_EQ(service.sentAtLeast(2), (std::vector<std::string>{"beacon", "beacon"}));
}

}  // namespace
}  // namespace veltrane::testing
