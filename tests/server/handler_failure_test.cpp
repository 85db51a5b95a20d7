// A handler that throws (an allocation that fails while decoding a large upload, a file
// system error) ends its own request only: it answers 500 with a text, the library route
// closes without an answer, and the service goes on serving with its lock free.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

#include "model/json.h"
#include "model/profile.h"
#include "server/api.h"
#include "server_fixture.h"

namespace veltrane::testing {
namespace {

using namespace std::chrono_literals;

enum class Throw { BadAlloc, FileSystem, NotAnException };

void raise(Throw kind) {
    switch (kind) {
        case Throw::BadAlloc:
            throw std::bad_alloc();
        case Throw::FileSystem:
            throw std::filesystem::filesystem_error("rename", std::make_error_code(std::errc::io_error));
        case Throw::NotAnException:
            throw 42;
    }
}

struct Case {
    std::string method;
    std::string path;
    std::string body;
    bool answered;  // false: the connection closes without an answer
};

TEST(HandlerFailure, EveryRouteAnswersAndTheServiceGoesOn) {
    std::atomic<bool> failing{false};
    std::atomic<Throw> kind{Throw::BadAlloc};
    ServiceFixture service({}, [&](std::string_view) {
        if (failing) raise(kind);
    });
    std::string stateWrite = "{\"State\":" + toJSON(defaults()) + ",\"Revision\":0}";
    const Case cases[] = {
        {"POST", "/api/images", "\x89PNG", true},
        {"POST", "/api/preview", toJSON(defaults().Profiles[0]), true},
        {"POST", "/api/action", R"({"Action":"beacon"})", true},
        {"GET", "/api/state", "", true},
        {"PUT", "/api/state", stateWrite, true},
        {"DELETE", "/api/state", "", true},
        {"GET", "/api/library", "", false},
    };
    for (Throw thrown : {Throw::BadAlloc, Throw::FileSystem, Throw::NotAnException}) {
        kind = thrown;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.method + " " + c.path + " throw " + std::to_string(static_cast<int>(thrown)));
            failing = true;
            Connection connection(service.port);
            ASSERT_TRUE(connection.send(rawRequest(c.method, c.path, service.apiHeaders(), c.body)));
            auto reply = connection.read(5s);
            if (c.answered) {
                ASSERT_TRUE(reply);
                EXPECT_EQ(reply->status, 500);
                EXPECT_EQ(reply->body, std::string(kTextInternal) + "\n");
                EXPECT_EQ(*reply->header("Content-Type"), "text/plain; charset=utf-8");
                EXPECT_EQ(*reply->header("Cache-Control"), "no-store");
                EXPECT_TRUE(reply->header("Content-Security-Policy"));
            } else {
                EXPECT_FALSE(reply);
                EXPECT_TRUE(connection.closedWithin(5s));
            }
            // The same service, its lock free again, answers the next request as usual.
            failing = false;
            auto state = service.api("GET", "/api/state");
            ASSERT_TRUE(state);
            EXPECT_EQ(state->status, 200);
        }
    }
    auto write = service.api("PUT", "/api/state", stateWrite);
    ASSERT_TRUE(write);
    EXPECT_EQ(write->status, 200);
    EXPECT_EQ(service.app.revision, 1);
    EXPECT_EQ(service.sent(), (std::vector<std::string>{"refresh"}));
}

}  // namespace
}  // namespace veltrane::testing
