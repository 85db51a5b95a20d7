// The built-in editor files, how long a browser may keep each, and the protective headers on
// every response.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>

#include "server/static_files.h"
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

// The name the page gives a shipped file, "app-C63KFSM4.js" for ("app-", ".js"): the hash is
// eight capitals or digits, as the bundler writes it.
std::string shippedName(std::string_view stem, std::string_view extension) {
    const std::regex named("\"(" + std::string(stem) + "[A-Z0-9]{8}\\" + std::string(extension) + ")\"");
    std::smatch found;
    const std::string page = slurp(editorBundle("index.html"));
    return std::regex_search(page, found, named) ? found[1].str() : std::string();
}

constexpr std::string_view kKeptForGood = "public, max-age=31536000, immutable";

TEST(StaticFiles, ThePageIsNeverKept) {
    ServiceFixture service;
    for (const char* path : {"/", "/index.html", "/?v=2"}) {
        SCOPED_TRACE(path);
        auto reply = request(service.port, "GET", path, service.hostHeader());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        ASSERT_TRUE(reply->header("Content-Type"));
        EXPECT_EQ(*reply->header("Content-Type"), "text/html; charset=utf-8");
        ASSERT_TRUE(reply->header("Cache-Control"));
        EXPECT_EQ(*reply->header("Cache-Control"), "no-store");
        std::string expected = slurp(editorBundle("index.html"));
        EXPECT_TRUE(reply->body == expected) << reply->body.size() << " bytes served, " << expected.size() << " in the bundle";
        expectProtected(*reply);
    }
}

TEST(StaticFiles, FilesThePageNamesAreKeptForGoodWithTheirTypeAndExactBytes) {
    ServiceFixture service;
    struct {
        const char* stem;
        const char* extension;
        const char* type;
    } const files[] = {
        {"app-", ".js", "text/javascript; charset=utf-8"},
        {"style-", ".css", "text/css; charset=utf-8"},
        {"icon-", ".png", "image/png"},
    };
    for (const auto& f : files) {
        const std::string name = shippedName(f.stem, f.extension);
        SCOPED_TRACE(f.stem);
        ASSERT_FALSE(name.empty()) << "the page names no " << f.stem << "…" << f.extension;
        for (const std::string& path : {"/" + name, "/" + name + "?v=2"}) {
            SCOPED_TRACE(path);
            auto reply = request(service.port, "GET", path, service.hostHeader());
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->status, 200);
            ASSERT_TRUE(reply->header("Content-Type"));
            EXPECT_EQ(*reply->header("Content-Type"), f.type);
            ASSERT_TRUE(reply->header("Cache-Control"));
            EXPECT_EQ(*reply->header("Cache-Control"), kKeptForGood);
            // Compared whole but reported briefly: the files are long.
            std::string expected = slurp(editorBundle(name));
            EXPECT_FALSE(expected.empty());
            EXPECT_TRUE(reply->body == expected) << reply->body.size() << " bytes served, " << expected.size() << " in the bundle";
            expectProtected(*reply);
        }
    }
}

// The program's own use of an editor file (the Linux tray's icon) goes by the file's name in the
// editor's folder, whatever name the bundle gave it.
TEST(StaticFiles, AFileIsFoundByItsNameInTheEditorFolder) {
    const struct {
        std::string_view source;
        std::string served;  // empty: none
    } cases[] = {
        {"icon.png", shippedName("icon-", ".png")},
        {"app.js", shippedName("app-", ".js")},
        {"style.css", shippedName("style-", ".css")},
        {"index.html", "index.html"},
        {"contours.js", ""},  // a module: inside app.js, not a file of its own
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const EmbeddedFile* file = editorFileFrom(c.source);
        if (c.served.empty()) {
            EXPECT_EQ(file, nullptr);
            continue;
        }
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->name, c.served);
    }
    EXPECT_EQ(editorFileFrom(shippedName("icon-", ".png")), nullptr) << "a served name is no source name";
}

TEST(StaticFiles, UnknownPathsAreNotFound) {
    ServiceFixture service;
    const std::string app = shippedName("app-", ".js");
    ASSERT_FALSE(app.empty());
    std::string upper = app;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The sources' own names first: only the bundle ships.
    for (const std::string& path : {std::string("/app.js"), std::string("/opening.js"), std::string("/style.css"),
                                    std::string("/icon.png"), std::string("/nothing.js"), std::string("/api"),
                                    "/editor/" + app, "/" + app + "/", "/" + upper, "//" + app}) {
        SCOPED_TRACE(path);
        auto reply = request(service.port, "GET", path, service.hostHeader());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404);
        EXPECT_EQ(reply->body, "404 page not found\n");
        ASSERT_TRUE(reply->header("Content-Type"));
        EXPECT_EQ(*reply->header("Content-Type"), "text/plain; charset=utf-8");
        EXPECT_FALSE(reply->header("Cache-Control"));
        expectProtected(*reply);
    }
    auto reply = request(service.port, "GET", "/%zz", service.hostHeader());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
    expectProtected(*reply);
}

TEST(StaticFiles, PercentEscapesAreDecoded) {
    ServiceFixture service;
    const std::string app = shippedName("app-", ".js");
    ASSERT_FALSE(app.empty());
    auto reply = request(service.port, "GET", "/%61" + app.substr(1), service.hostHeader());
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
    const std::string style = shippedName("style-", ".css");
    const std::string app = shippedName("app-", ".js");
    ASSERT_FALSE(style.empty());
    ASSERT_FALSE(app.empty());
    ASSERT_TRUE(connection.send(rawRequest("HEAD", "/" + style, service.hostHeader())));
    auto head = connection.read(std::chrono::seconds(5), true);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    ASSERT_TRUE(head->header("Content-Length"));
    EXPECT_EQ(*head->header("Content-Length"), std::to_string(slurp(editorBundle(style)).size()));
    ASSERT_TRUE(head->header("Cache-Control"));
    EXPECT_EQ(*head->header("Cache-Control"), kKeptForGood);
    // The next answer on the same connection starts right away: no body was sent.
    ASSERT_TRUE(connection.send(rawRequest("GET", "/" + app, service.hostHeader())));
    auto next = connection.read();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, slurp(editorBundle(app)));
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
