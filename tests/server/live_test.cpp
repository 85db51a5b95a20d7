// PUT /api/live over a real socket: the access checks, the refusals, nothing saved, and the
// hand-over to the window thread (here a stand-in that only records app.send).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "model/json.h"
#include "model/state_file.h"
#include "server/live_profile.h"
#include "server_fixture.h"

namespace veltrane::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

Profile coloured(const char* colour) {
    Profile profile = defaults().Profiles[1];  // "Вектор"
    profile.Color = Color::of(colour).value();
    return profile;
}

// The body with the first `from` replaced: words no Profile can hold.
std::string replaced(std::string body, std::string_view from, std::string_view to) {
    return body.replace(body.find(from), from.size(), to);
}

std::string liveBody(const Profile& profile) { return "{\"Profile\":" + toJSON(profile) + "}"; }

std::string stateWrite(const State& state, std::int64_t revision) {
    return "{\"State\":" + toJSON(state) + ",\"Revision\":" + std::to_string(revision) + "}";
}

TEST(ApiLive, AccessChecksAsTheOtherRoutes) {
    ServiceFixture service;
    const std::string body = liveBody(coloured("#00ff00"));
    std::string changed = service.key;
    changed.back() = changed.back() == 'A' ? 'B' : 'A';
    const std::tuple<const char*, std::vector<std::string>, int, std::string> cases[] = {
        {"no key", {"Host: " + service.host}, 403, "Откройте редактор через Veltrane.exe\n"},
        {"changed key", {"Host: " + service.host, "X-Veltrane-Key: " + changed}, 403,
         "Откройте редактор через Veltrane.exe\n"},
        {"other origin",
         {"Host: " + service.host, "X-Veltrane-Key: " + service.key, "Origin: http://localhost:" +
                                                                          std::to_string(service.port)},
         403, "Откройте редактор через Veltrane.exe\n"},
        {"other host", {"Host: localhost:" + std::to_string(service.port), "X-Veltrane-Key: " + service.key}, 403,
         "host\n"},
        {"own origin", {"Host: " + service.host, "X-Veltrane-Key: " + service.key, "Origin: " + service.origin}, 204,
         ""},
    };
    for (const auto& [name, headers, status, expected] : cases) {
        SCOPED_TRACE(name);
        auto reply = request(service.port, "PUT", "/api/live", headers, body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, status);
        EXPECT_EQ(reply->body, expected);
    }
    // Only the request let through reached the window thread.
    EXPECT_EQ(service.sentAtLeast(1), std::vector<std::string>{"refresh"});
    auto frame = service.app.live.collect();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->profile.Color, "#00ff00");
}

TEST(ApiLive, RefusedBodiesLeaveNothingToShow) {
    ServiceFixture service;
    const std::string good = liveBody(coloured("#00ff00"));
    const std::string atLimit = good + std::string(262'144 - good.size(), ' ');
    Profile faint = coloured("#00ff00");
    faint.Opacity = 0;
    const std::pair<const char*, std::string> bodies[] = {
        {"one byte over 256 KiB", atLimit + " "},
        {"invalid profile", liveBody(faint)},
        {"bad colour", replaced(good, R"("#00ff00")", R"("00ff00")")},
        {"ring form capitalised", replaced(good, R"("RingForm":"")", R"("RingForm":"Pair")")},
        {"unknown arm form", replaced(good, R"("ArmForm":"")", R"("ArmForm":"wedge")")},
        {"no profile", "{}"},
        {"the bare profile, not wrapped", toJSON(coloured("#00ff00"))},
        {"profile of wrong type", R"({"Profile":[]})"},
        {"not JSON", "{\"Profile\":"},
        {"empty", ""},
    };
    for (const auto& [name, body] : bodies) {
        SCOPED_TRACE(name);
        auto reply = service.api("PUT", "/api/live", body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        EXPECT_EQ(reply->body, "Проверьте параметры\n");
    }
    EXPECT_EQ(service.app.live.collect(), std::nullopt);
    EXPECT_TRUE(service.sent().empty());
    // At the limit exactly, with the key names in another case, it is taken.
    std::string edge = atLimit;
    edge.replace(edge.find("\"Profile\""), 9, "\"pROFILE\"");
    auto reply = service.api("PUT", "/api/live", edge);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 204);
    EXPECT_TRUE(reply->body.empty());
    auto frame = service.app.live.collect();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->profile, coloured("#00ff00"));
}

TEST(ApiLive, NothingIsSavedAndTheRevisionStays) {
    ServiceFixture service;
    State saved = defaults();
    saved.Active = 1;
    auto write = service.api("PUT", "/api/state", stateWrite(saved, 0));
    ASSERT_TRUE(write);
    ASSERT_EQ(write->body, "1\n");
    const std::string file = slurp(service.app.path);
    const auto written = std::filesystem::last_write_time(service.app.path);

    const Clock::time_point before = Clock::now();
    auto live = service.api("PUT", "/api/live", liveBody(coloured("#ff00ff")));
    ASSERT_TRUE(live);
    EXPECT_EQ(live->status, 204);
    EXPECT_TRUE(live->body.empty());
    EXPECT_EQ(service.sentAtLeast(2), (std::vector<std::string>{"refresh", "refresh"}));

    auto frame = service.app.live.collect();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->profile.Color, "#ff00ff");
    EXPECT_GE(frame->received, before);
    EXPECT_LE(frame->received, Clock::now());
    EXPECT_EQ(slurp(service.app.path), file);
    EXPECT_EQ(std::filesystem::last_write_time(service.app.path), written);
    {
        std::lock_guard lock(service.app.mu);
        EXPECT_EQ(service.app.revision, 1);
        EXPECT_EQ(service.app.state, saved);
    }
    // An editor that read revision 1 before the live frame can still save.
    auto next = service.api("PUT", "/api/state", stateWrite(defaults(), 1));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, "2\n");
}

TEST(ApiLive, LatestWinsWithOneWakeUpUntilTheWindowThreadLooks) {
    ServiceFixture service;
    const char* colours[] = {"#000001", "#000002", "#000003", "#000004", "#000005"};
    for (const char* colour : colours) {
        auto reply = service.api("PUT", "/api/live", liveBody(coloured(colour)));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 204);
    }
    // The stand-in window thread never refreshed: one wake-up for all five frames.
    EXPECT_EQ(service.sent(), std::vector<std::string>{"refresh"});
    auto frame = service.app.live.collect();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->profile.Color, "#000005");

    // Once it has looked, the next frame wakes it again.
    auto after = service.api("PUT", "/api/live", liveBody(coloured("#000006")));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 204);
    EXPECT_EQ(service.sent(), (std::vector<std::string>{"refresh", "refresh"}));
    EXPECT_EQ(service.app.live.collect()->profile.Color, "#000006");
}

TEST(ApiLive, ASavedWriteEndsTheLiveFrameAndAFailedOneDoesNot) {
    ServiceFixture service;
    auto live = service.api("PUT", "/api/live", liveBody(coloured("#00ff00")));
    ASSERT_TRUE(live);
    ASSERT_EQ(live->status, 204);

    auto stale = service.api("PUT", "/api/state", stateWrite(defaults(), 7));
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, 409);
    ASSERT_TRUE(service.app.live.collect());  // refused: the live frame stays until it grows old

    auto saved = service.api("PUT", "/api/state", stateWrite(defaults(), 0));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->body, "1\n");
    EXPECT_EQ(service.app.live.collect(), std::nullopt);
}

TEST(LiveProfiles, LatestWinsAndOneWakeUpPerLook) {
    const Clock::time_point t0{std::chrono::seconds(1)};
    LiveProfiles mailbox;
    EXPECT_EQ(mailbox.collect(), std::nullopt);
    EXPECT_TRUE(mailbox.offer({coloured("#000001"), t0}));
    EXPECT_FALSE(mailbox.offer({coloured("#000002"), t0 + milliseconds(1)}));
    EXPECT_FALSE(mailbox.offer({coloured("#000003"), t0 + milliseconds(2)}));
    EXPECT_EQ(mailbox.collect(), (LiveFrame{coloured("#000003"), t0 + milliseconds(2)}));
    // Looked at: the last frame stays until a newer one, and the next frame wakes again.
    EXPECT_EQ(mailbox.collect(), (LiveFrame{coloured("#000003"), t0 + milliseconds(2)}));
    EXPECT_TRUE(mailbox.offer({coloured("#000004"), t0 + milliseconds(3)}));
    mailbox.end();
    EXPECT_EQ(mailbox.collect(), std::nullopt);
    EXPECT_TRUE(mailbox.offer({coloured("#000005"), t0 + milliseconds(4)}));
}

}  // namespace
}  // namespace veltrane::testing
