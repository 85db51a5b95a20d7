// The built-in editor files and the protective headers on every response.
#include <gtest/gtest.h>

#include "server_fixture.h"

namespace veltrane::testing {
namespace {

constexpr std::string_view kPolicy =
    "default-src 'self'; img-src 'self' blob: data:; style-src 'self' 'unsafe-inline'; frame-ancestors 'none'; "
    "base-uri 'none'; form-action 'none'";

void expectProtected(const Reply& reply) {
    ASSERT_TRUE(reply.header("X-Content-Type-Options"));
    ASSERT_TRUE(reply.header("Referrer-Policy"));
    ASSERT_TRUE(reply.header("Content-Security-Policy"));
    EXPECT_EQ(*reply.header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(*reply.header("Referrer-Policy"), "no-referrer");
    EXPECT_EQ(*reply.header("Content-Security-Policy"), kPolicy);
}

TEST(StaticFiles, EveryEditorFileWithItsTypeAndExactBytes) {
    ServiceFixture service;
    struct {
        const char* path;
        const char* file;
        const char* type;
    } const files[] = {
        {"/", "index.html", "text/html; charset=utf-8"},
        {"/index.html", "index.html", "text/html; charset=utf-8"},
        {"/app.js", "app.js", "text/javascript; charset=utf-8"},
        {"/codes.js", "codes.js", "text/javascript; charset=utf-8"},
        {"/library.js", "library.js", "text/javascript; charset=utf-8"},
        {"/png.js", "png.js", "text/javascript; charset=utf-8"},
        {"/style.css", "style.css", "text/css; charset=utf-8"},
        {"/icon.png", "icon.png", "image/png"},
        {"/app.js?v=2", "app.js", "text/javascript; charset=utf-8"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.path);
        auto reply = request(service.port, "GET", f.path, service.hostHeader());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        ASSERT_TRUE(reply->header("Content-Type"));
        EXPECT_EQ(*reply->header("Content-Type"), f.type);
        // Compared whole but reported briefly: the files are long.
        std::string expected = slurp(sourceDir() / "editor" / f.file);
        EXPECT_TRUE(reply->body == expected) << reply->body.size() << " bytes served, " << expected.size() << " in the file";
        EXPECT_FALSE(reply->header("Cache-Control"));
        expectProtected(*reply);
    }
}

TEST(StaticFiles, UnknownPathsAreNotFound) {
    ServiceFixture service;
    for (const char* path : {"/nothing.js", "/api", "/editor/app.js", "/app.js/", "/APP.JS", "//app.js", "/%zz"}) {
        SCOPED_TRACE(path);
        auto reply = request(service.port, "GET", path, service.hostHeader());
        ASSERT_TRUE(reply);
        if (std::string_view(path) == "/%zz") {
            EXPECT_EQ(reply->status, 400);
        } else {
            EXPECT_EQ(reply->status, 404);
            EXPECT_EQ(reply->body, "404 page not found\n");
        }
        ASSERT_TRUE(reply->header("Content-Type"));
        EXPECT_EQ(*reply->header("Content-Type"), "text/plain; charset=utf-8");
        expectProtected(*reply);
    }
}

TEST(StaticFiles, PercentEscapesAreDecoded) {
    ServiceFixture service;
    auto reply = request(service.port, "GET", "/%61pp.js", service.hostHeader());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    auto api = request(service.port, "GET", "/api/st%61te", service.apiHeaders());
    ASSERT_TRUE(api);
    EXPECT_EQ(api->status, 200);
}

TEST(StaticFiles, HostMustNameTheListenAddressAlsoForFiles) {
    ServiceFixture service;
    auto reply = request(service.port, "GET", "/", {"Host: localhost:" + std::to_string(service.port)});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 403);
    EXPECT_EQ(reply->body, "host\n");
    expectProtected(*reply);
}

TEST(StaticFiles, HeadGivesTheLengthWithoutBody) {
    ServiceFixture service;
    Connection connection(service.port);
    ASSERT_TRUE(connection.send(rawRequest("HEAD", "/style.css", service.hostHeader())));
    auto head = connection.read(std::chrono::seconds(5), true);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    ASSERT_TRUE(head->header("Content-Length"));
    EXPECT_EQ(*head->header("Content-Length"), std::to_string(slurp(sourceDir() / "editor" / "style.css").size()));
    // The next answer on the same connection starts right away: no body was sent.
    ASSERT_TRUE(connection.send(rawRequest("GET", "/png.js", service.hostHeader())));
    auto next = connection.read();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, slurp(sourceDir() / "editor" / "png.js"));
}

TEST(StaticFiles, OtherMethodsAreRefused) {
    ServiceFixture service;
    auto reply = request(service.port, "POST", "/", service.hostHeader(), "x");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 405);
    expectProtected(*reply);
}

}  // namespace
}  // namespace veltrane::testing
