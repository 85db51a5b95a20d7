// Many clients at once against the one App: writes, reads, previews, toggles and library
// requests for a few seconds, with a window-thread stand-in reading under the lock. Run it
// under ThreadSanitizer too (build with -DVELTRANE_SANITIZE=thread).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "model/json.h"
#include "model/state_file.h"
#include "server_fixture.h"

namespace veltrane::testing {
namespace {

using namespace std::chrono_literals;

std::int64_t revisionOf(const std::string& stateBody) {
    std::size_t at = stateBody.find("\"Revision\":");
    return std::stoll(stateBody.substr(at + 11));
}

TEST(Concurrency, NoLostRevisionAndTheFileHoldsTheLastAcceptedState) {
    ServiceFixture service;
    std::atomic<bool> running{true};
    std::atomic<std::int64_t> accepted{0};
    std::atomic<int> failures{0};
    auto deadline = std::chrono::steady_clock::now() + 3s;

    auto writer = [&](int id) {
        Connection connection(service.port);
        std::int64_t revision = 0;
        int n = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            State next = defaults();
            next.X = id * 1000 + (n++ % 1000);
            std::string body = "{\"State\":" + toJSON(next) + ",\"Revision\":" + std::to_string(revision) + "}";
            connection.send(rawRequest("PUT", "/api/state", service.apiHeaders(), body));
            auto reply = connection.read();
            if (!reply) return void(++failures);
            if (reply->status == 200) {
                ++accepted;
                revision = std::stoll(reply->body);
            } else if (reply->status == 409) {
                connection.send(rawRequest("GET", "/api/state", service.apiHeaders()));
                auto state = connection.read();
                if (!state) return void(++failures);
                revision = revisionOf(state->body);
            } else {
                ++failures;
            }
        }
    };
    auto other = [&](std::string method, std::string path, std::string body, int expected) {
        Connection connection(service.port);
        while (std::chrono::steady_clock::now() < deadline) {
            connection.send(rawRequest(method, path, service.apiHeaders(), body));
            auto reply = connection.read();
            if (!reply || reply->status != expected) return void(++failures);
        }
    };
    std::vector<std::thread> threads;
    for (int id = 1; id <= 3; ++id) threads.emplace_back(writer, id);
    threads.emplace_back(other, "GET", "/api/state", "", 200);
    threads.emplace_back(other, "POST", "/api/preview", toJSON(defaults().Profiles[1]), 200);
    threads.emplace_back(other, "POST", "/api/action", R"({"Action":"toggle"})", 204);
    threads.emplace_back(other, "GET", "/api/library", "", 200);
    threads.emplace_back([&] {
        // The refresh cycle's part: copy the state and store an error text under the lock.
        while (running) {
            {
                std::lock_guard lock(service.app.mu);
                State copy = service.app.state;
                service.app.drawError = copy.Visible ? "" : "hidden";
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    for (std::size_t i = 0; i + 1 < threads.size(); ++i) threads[i].join();
    running = false;
    threads.back().join();

    EXPECT_EQ(failures, 0);
    EXPECT_GT(accepted, 0);
    std::lock_guard lock(service.app.mu);
    EXPECT_EQ(service.app.revision, accepted.load());
    auto onDisk = readState(service.app.path);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk.value, service.app.state);
}

}  // namespace
}  // namespace veltrane::testing
