// The API routes over a real socket: state reads and writes with the revision scheme,
// previews, the library and the actions.
#include <gtest/gtest.h>

#include <optional>

#include "images/png.h"
#include "library/library.h"
#include "model/json.h"
#include "model/state_file.h"
#include "server/limits.h"
#include "server_fixture.h"
#include "testing/nested_json.h"

namespace veltrane::testing {
namespace {

std::string stateWrite(const State& state, std::int64_t revision) {
    return "{\"State\":" + toJSON(state) + ",\"Revision\":" + std::to_string(revision) + "}";
}

Profile vector() { return defaults().Profiles[1]; }  // "Вектор"

TEST(ApiState, FreshServiceReadsRevisionZeroAndNoWarning) {
    ServiceFixture service;
    auto reply = service.api("GET", "/api/state");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(*reply->header("Content-Type"), "application/json");
    EXPECT_EQ(*reply->header("Cache-Control"), "no-store");
    EXPECT_EQ(reply->body, "{\"Displays\":null,\"Revision\":0,\"State\":" + toJSON(defaults()) + ",\"Warning\":\"\"}\n");
}

TEST(ApiState, DisplaysAndJoinedTrimmedWarning) {
    ServiceFixture service;
    Display primary{"\\\\.\\DISPLAY1", 1920, 1080, true, 0, 0};
    Display second{"\\\\.\\DISPLAY2", 1280, 1024, false, -1280, 0};
    struct {
        std::string warnings, drawError, expected;
    } const cases[] = {
        {"", "", ""},
        {"start <up>", "", "start \\u003cup\\u003e"},
        {"", "  draw failed\n", "draw failed"},
        {"a", "b", "a b"},
    };
    for (const auto& c : cases) {
        {
            std::lock_guard lock(service.app.mu);
            service.app.displays = {primary, second};
            service.app.warnings = c.warnings;
            service.app.drawError = c.drawError;
        }
        auto reply = service.api("GET", "/api/state");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->body, "{\"Displays\":[" + toJSON(primary) + "," + toJSON(second) +
                                   "],\"Revision\":0,\"State\":" + toJSON(defaults()) + ",\"Warning\":\"" +
                                   c.expected + "\"}\n");
    }
}

TEST(ApiState, WriteRaisesRevisionSavesAndRefreshes) {
    ServiceFixture service;
    State next = defaults();
    next.Active = 2;
    next.X = -4096;
    auto first = service.api("PUT", "/api/state", stateWrite(next, 0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(*first->header("Content-Type"), "application/json");
    EXPECT_EQ(first->body, "1\n");
    EXPECT_EQ(service.sent(), std::vector<std::string>{"refresh"});
    EXPECT_EQ(slurp(service.app.path), toJSON(next) + "\n");

    // The very same request again is stale now.
    auto again = service.api("PUT", "/api/state", stateWrite(next, 0));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 409);
    EXPECT_EQ(again->body, "Настройки уже изменились. Обновите редактор.\n");

    auto second = service.api("PUT", "/api/state", stateWrite(defaults(), 1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->body, "2\n");
    std::lock_guard lock(service.app.mu);
    EXPECT_EQ(service.app.revision, 2);
    EXPECT_EQ(service.app.state, defaults());
}

TEST(ApiState, WriteKeepsTheCurrentVisibility) {
    ServiceFixture service;
    State posted = defaults();
    posted.Visible = false;
    posted.GameBar = true;
    auto reply = service.api("PUT", "/api/state", stateWrite(posted, 0));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    std::lock_guard lock(service.app.mu);
    EXPECT_TRUE(service.app.state.Visible);
    EXPECT_TRUE(service.app.state.GameBar);
    EXPECT_EQ(readState(service.app.path).value, service.app.state);
}

TEST(ApiState, ToggleLeavesTheRevisionSoAnEarlierReadCanStillWrite) {
    ServiceFixture service;
    auto toggled = service.api("POST", "/api/action", R"({"Action":"toggle"})");
    ASSERT_TRUE(toggled);
    EXPECT_EQ(toggled->status, 204);
    EXPECT_TRUE(toggled->body.empty());
    EXPECT_EQ(service.sent(), std::vector<std::string>{"refresh"});
    {
        std::lock_guard lock(service.app.mu);
        EXPECT_FALSE(service.app.state.Visible);
        EXPECT_EQ(service.app.revision, 0);
    }
    EXPECT_FALSE(readState(service.app.path).value.Visible);
    auto write = service.api("PUT", "/api/state", stateWrite(defaults(), 0));
    ASSERT_TRUE(write);
    EXPECT_EQ(write->status, 200);
    std::lock_guard lock(service.app.mu);
    EXPECT_FALSE(service.app.state.Visible);  // the write did not bring visibility back
}

TEST(ApiState, RefusedStatesChangeNothing) {
    ServiceFixture service;
    State tooMany = defaults();
    tooMany.Profiles.assign(65, vector());
    State sixtyFour = defaults();
    sixtyFour.Profiles.assign(64, vector());
    for (std::size_t i = 0; i < 64; ++i) sixtyFour.Profiles[i].Name = "Вектор " + std::to_string(i + 1);
    std::string noVersion = stateWrite(defaults(), 0);
    noVersion.replace(noVersion.find("\"Version\":1,"), 12, "");
    const std::pair<const char*, std::string> bodies[] = {
        {"65 profiles", stateWrite(tooMany, 0)},
        {"missing Version", noVersion},
        {"not JSON", "{\"State\":"},
        {"empty", ""},
        {"state of wrong type", R"({"State":[],"Revision":0})"},
        {"revision not integer", "{\"State\":" + toJSON(defaults()) + ",\"Revision\":0.5}"},
    };
    for (const auto& [name, body] : bodies) {
        SCOPED_TRACE(name);
        auto reply = service.api("PUT", "/api/state", body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        EXPECT_EQ(reply->body, "Проверьте параметры профиля\n");
    }
    EXPECT_FALSE(std::filesystem::exists(service.app.path));
    EXPECT_TRUE(service.sent().empty());
    auto edge = service.api("PUT", "/api/state", stateWrite(sixtyFour, 0) + " trailing text is ignored");
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->body, "1\n");
}

TEST(ApiState, FailedSaveAnswers500AndChangesNothing) {
    ServiceFixture service;
    // A file where the state folder should be: the save cannot create it.
    spit(service.dir / "blocked", "x");
    service.app.path = service.dir / "blocked" / "profiles.json";
    State next = defaults();
    next.X = 5;
    auto reply = service.api("PUT", "/api/state", stateWrite(next, 0));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_TRUE(reply->body.starts_with("Не удалось сохранить: ")) << reply->body;
    EXPECT_GT(reply->body.size(), std::string("Не удалось сохранить: \n").size());

    auto toggled = service.api("POST", "/api/action", R"({"Action":"toggle"})");
    ASSERT_TRUE(toggled);
    EXPECT_EQ(toggled->status, 500);
    EXPECT_FALSE(toggled->body.starts_with("Не удалось сохранить: "));

    std::lock_guard lock(service.app.mu);
    EXPECT_EQ(service.app.revision, 0);
    EXPECT_EQ(service.app.state, defaults());
    EXPECT_TRUE(service.sent().empty());
}

TEST(ApiRoutes, WrongMethodOrPathIsNotFound) {
    ServiceFixture service;
    const std::pair<const char*, const char*> routes[] = {
        {"POST", "/api/state"}, {"PUT", "/api/preview"}, {"GET", "/api/images"}, {"GET", "/api/action"},
        {"POST", "/api/library"}, {"get", "/api/state"}, {"HEAD", "/api/state"}, {"GET", "/api/state/"},
        {"GET", "/api/"}, {"DELETE", "/api/state"},
    };
    for (const auto& [method, path] : routes) {
        SCOPED_TRACE(std::string(method) + " " + path);
        Connection connection(service.port);
        ASSERT_TRUE(connection.send(rawRequest(method, path, service.apiHeaders())));
        auto reply = connection.read(std::chrono::seconds(5), std::string_view(method) == "HEAD");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404);
        if (std::string_view(method) != "HEAD") EXPECT_EQ(reply->body, "404 page not found\n");
        EXPECT_EQ(*reply->header("Cache-Control"), "no-store");
    }
}

TEST(ApiPreview, RendersTheProfileAsPng) {
    ServiceFixture service;
    auto reply = service.api("POST", "/api/preview", toJSON(vector()));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(*reply->header("Content-Type"), "image/png");
    auto decoded = decodePng(reply->body);
    ASSERT_TRUE(decoded);
    EXPECT_GT(decoded.value.width, 0);
    EXPECT_EQ(decoded.value.width, decoded.value.height);
    std::lock_guard lock(service.app.mu);
    EXPECT_EQ(service.app.revision, 0);  // the stored state is untouched
}

// The editor's first picture, asked beside its first state read: the stored active profile's,
// the same bytes as a preview of that profile, with the revision it belongs to.
TEST(ApiPreview, TheActiveProfileWithItsRevision) {
    ServiceFixture service;
    State next = defaults();
    next.Active = 1;  // "Вектор"
    ASSERT_EQ(defaults().Active, 0);
    struct {
        const char* name;
        std::optional<State> written;
        const char* revision;
        std::int64_t active;
    } const steps[] = {
        {"as the service starts", std::nullopt, "0", 0},
        {"after another profile was made active", next, "1", 1},
    };
    std::string earlier;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.written) {
            auto write = service.api("PUT", "/api/state", stateWrite(*step.written, 0));
            ASSERT_TRUE(write);
            ASSERT_EQ(write->status, 200) << write->body;
        }
        auto reply = service.api("GET", "/api/preview");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(*reply->header("Content-Type"), "image/png");
        EXPECT_EQ(*reply->header("Cache-Control"), "no-store");
        ASSERT_TRUE(reply->header("X-Veltrane-Revision"));
        EXPECT_EQ(*reply->header("X-Veltrane-Revision"), step.revision);
        auto same = service.api("POST", "/api/preview", toJSON(defaults().Profiles[static_cast<std::size_t>(step.active)]));
        ASSERT_TRUE(same);
        EXPECT_TRUE(reply->body == same->body) << "the picture is not the active profile's";
        EXPECT_NE(reply->body, earlier);
        earlier = reply->body;
    }
}

TEST(ApiPreview, BodyLimitAndBadProfiles) {
    ServiceFixture service;
    std::string profile = toJSON(vector());
    std::string atLimit = profile + std::string(262'144 - profile.size(), ' ');
    std::string overLimit = atLimit + " ";
    Profile invalid = vector();
    invalid.Opacity = 0;
    const std::tuple<const char*, std::string, int> cases[] = {
        {"exactly 256 KiB", atLimit, 200},
        {"one byte over", overLimit, 400},
        {"300,000 bytes", profile + std::string(300'000 - profile.size(), ' '), 400},
        {"invalid profile", toJSON(invalid), 400},
        {"not JSON", "Вектор", 400},
        {"trailing text ignored", profile + "}{", 200},
    };
    for (const auto& [name, body, status] : cases) {
        SCOPED_TRACE(name);
        auto reply = service.api("POST", "/api/preview", body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, status);
        if (status == 400) EXPECT_EQ(reply->body, "Проверьте параметры\n");
    }
}

TEST(ApiPreview, ImageProfileWhoseFileIsGoneAnswers422) {
    ServiceFixture service;
    Image picture(4, 4);
    for (int y = 0; y < 4; ++y) picture.at(1, y)[3] = 255;
    auto id = service.app.images.storeImage(picture);
    ASSERT_TRUE(id) << id.error->text;
    std::filesystem::remove(service.app.images.imagePath(id.value));
    Profile profile = baseProfile();
    profile.ImageID = id.value;
    profile.ImageSize = 4;
    profile.AnchorX = profile.AnchorY = 0.5;
    auto reply = service.api("POST", "/api/preview", toJSON(profile));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 422);
    EXPECT_EQ(reply->body, "Файл PNG профиля недоступен. Импортируйте картинку снова\n");
}

TEST(ApiLibrary, ServesTheCardDocumentAsBuilt) {
    ServiceFixture service;
    const auto& document = libraryJSON();
    ASSERT_TRUE(document);
    for (int i = 0; i < 2; ++i) {
        auto reply = service.api("GET", "/api/library");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(*reply->header("Content-Type"), "application/json");
        EXPECT_EQ(reply->body, document.value);
    }
}

TEST(ApiAction, ActionsAndRefusals) {
    ServiceFixture service;
    const std::tuple<const char*, int, const char*> cases[] = {
        {R"({"Action":"exit"})", 204, "exit"},
        {R"({"action":"beacon"})", 204, "beacon"},
        {R"({"Action":"Exit"})", 400, nullptr},
        {R"({"Action":""})", 400, nullptr},
        {R"({})", 400, nullptr},
        {R"({"Action":1})", 400, nullptr},
        {"", 400, nullptr},
        {R"({"Action":"refresh"})", 400, nullptr},
        {R"({"Action":"next-profile"})", 204, "refresh"},
        {R"({"Action":"previous-profile"})", 204, "refresh"},
    };
    std::vector<std::string> expected;
    for (const auto& [body, status, sent] : cases) {
        SCOPED_TRACE(body);
        auto reply = service.api("POST", "/api/action", body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, status);
        if (status == 400) EXPECT_EQ(reply->body, "action\n");
        if (sent) expected.push_back(sent);
        EXPECT_EQ(service.sentAtLeast(expected.size()), expected);
    }
}

// "Следующий профиль" is stored as a click in the editor stores it: the next profile active,
// the file saved and a new revision; after the last comes the first.
TEST(ApiAction, TheNextProfileIsStoredUnderANewRevision) {
    ServiceFixture service;
    const std::int64_t count = static_cast<std::int64_t>(service.app.state.Profiles.size());
    ASSERT_EQ(count, 4);
    for (const std::int64_t active : {1, 2, 3, 0}) {
        const std::int64_t revision = service.app.revision;
        auto reply = service.api("POST", "/api/action", R"({"Action":"next-profile"})");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 204);
        EXPECT_EQ(service.app.state.Active, active);
        EXPECT_EQ(readState(service.app.path).value.Active, active);
        EXPECT_EQ(service.app.revision, revision + 1);
    }
}

// "Предыдущий профиль" likewise, the other way: before the first comes the last.
TEST(ApiAction, ThePreviousProfileIsStoredUnderANewRevision) {
    ServiceFixture service;
    ASSERT_EQ(service.app.state.Profiles.size(), 4u);
    ASSERT_EQ(service.app.state.Active, 0);
    for (const std::int64_t active : {3, 2, 1, 0, 3}) {
        const std::int64_t revision = service.app.revision;
        auto reply = service.api("POST", "/api/action", R"({"Action":"previous-profile"})");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 204);
        EXPECT_EQ(service.app.state.Active, active);
        EXPECT_EQ(readState(service.app.path).value.Active, active);
        EXPECT_EQ(service.app.revision, revision + 1);
    }
}

// A body nested deeper than any record needs is refused before the service builds anything
// from it; the shape used to overflow the stack and end the process.
TEST(ApiBodies, DeeplyNestedBodiesAreRefusedAndTheServiceLives) {
    ServiceFixture service;
    const struct {
        const char* method;
        const char* target;
        const char* key;
        const char* tail;
        int status;
        const char* body;
    } routes[] = {
        {"PUT", "/api/state", "State", R"("Revision":0)", 400, "Проверьте параметры профиля\n"},
        {"POST", "/api/preview", "Arms", R"("Name":"a")", 400, nullptr},
        {"POST", "/api/action", "x", R"("Action":"toggle")", 400, nullptr},
        {"POST", "/api/code", "x", R"("Code":"CSGO-")", 400, nullptr},
        {"POST", "/api/code/cs2", "Arms", R"("Name":"a")", 400, nullptr},
        {"PUT", "/api/settings", "Settings", R"("Revision":0)", 400, nullptr},
        {"PUT", "/api/autostart", "x", R"("On":true)", 400, nullptr},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.target);
        const std::string body = nestedObjectOfSize(r.key, kJsonBodyLimit, r.tail);
        ASSERT_EQ(body.size(), kJsonBodyLimit);
        auto reply = service.api(r.method, r.target, body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, r.status);
        if (r.body != nullptr) EXPECT_EQ(reply->body, r.body);
        auto alive = service.api("GET", "/api/state");
        ASSERT_TRUE(alive);
        EXPECT_EQ(alive->status, 200);
    }
    EXPECT_EQ(slurp(service.app.path), "");
    EXPECT_TRUE(service.sent().empty());
}

}  // namespace
}  // namespace veltrane::testing
