// The front's Host check and the API's access check, as one table of requests.
#include <gtest/gtest.h>

#include "server_fixture.h"

namespace veltrane::testing {
namespace {

constexpr std::string_view kForbidden = "Откройте редактор через Veltrane.exe\n";

struct AccessCase {
    const char* name;
    // Header lines; "{host}", "{key}", "{origin}" and "{port}" are filled in.
    std::vector<std::string> headers;
    int status;
    std::string_view body;  // expected body for refusals; empty for 200
};

std::string fill(std::string line, const ServiceFixture& service) {
    auto replace = [&](std::string_view token, const std::string& value) {
        for (std::size_t at; (at = line.find(token)) != std::string::npos;) line.replace(at, token.size(), value);
    };
    replace("{host}", service.host);
    replace("{key}", service.key);
    replace("{origin}", service.origin);
    replace("{port}", std::to_string(service.port));
    replace("{otherport}", std::to_string(service.port == 65535 ? 1 : service.port + 1));
    replace("{shortkey}", service.key.substr(0, service.key.size() - 1));
    std::string changed = service.key;
    changed.back() = changed.back() == 'A' ? 'B' : 'A';
    replace("{changedkey}", changed);
    return line;
}

TEST(Access, TableOfHostOriginAndKeyCases) {
    ServiceFixture service;
    const AccessCase cases[] = {
        {"right key", {"Host: {host}", "X-Veltrane-Key: {key}"}, 200, ""},
        {"key one char short", {"Host: {host}", "X-Veltrane-Key: {shortkey}"}, 403, kForbidden},
        {"last char changed", {"Host: {host}", "X-Veltrane-Key: {changedkey}"}, 403, kForbidden},
        {"key with one char more", {"Host: {host}", "X-Veltrane-Key: {key}x"}, 403, kForbidden},
        {"missing key header", {"Host: {host}"}, 403, kForbidden},
        {"empty key header", {"Host: {host}", "X-Veltrane-Key: "}, 403, kForbidden},
        {"header name in other case", {"Host: {host}", "x-VELTRANE-key: {key}"}, 200, ""},
        {"own origin", {"Host: {host}", "X-Veltrane-Key: {key}", "Origin: {origin}"}, 200, ""},
        {"empty origin", {"Host: {host}", "X-Veltrane-Key: {key}", "Origin: "}, 200, ""},
        {"origin of another port", {"Host: {host}", "X-Veltrane-Key: {key}", "Origin: http://127.0.0.1:{otherport}"}, 403, kForbidden},
        {"origin null", {"Host: {host}", "X-Veltrane-Key: {key}", "Origin: null"}, 403, kForbidden},
        {"origin localhost", {"Host: {host}", "X-Veltrane-Key: {key}", "Origin: http://localhost:{port}"}, 403, kForbidden},
        {"origin with slash", {"Host: {host}", "X-Veltrane-Key: {key}", "Origin: {origin}/"}, 403, kForbidden},
        {"wrong origin, no key", {"Host: {host}", "Origin: null"}, 403, kForbidden},
        {"host localhost with port", {"Host: localhost:{port}", "X-Veltrane-Key: {key}"}, 403, "host\n"},
        {"host without port", {"Host: 127.0.0.1", "X-Veltrane-Key: {key}"}, 403, "host\n"},
        {"host with a longer port", {"Host: 127.0.0.1:{port}0", "X-Veltrane-Key: {key}"}, 403, "host\n"},
        {"duplicated host", {"Host: {host}", "Host: {host}", "X-Veltrane-Key: {key}"}, 403, "host\n"},
        {"no host", {"X-Veltrane-Key: {key}"}, 403, "host\n"},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> headers;
        for (const std::string& h : c.headers) headers.push_back(fill(h, service));
        auto reply = request(service.port, "GET", "/api/state", headers);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        if (c.status != 200) {
            EXPECT_EQ(reply->body, c.body);
            ASSERT_TRUE(reply->header("Content-Type"));
            EXPECT_EQ(*reply->header("Content-Type"), "text/plain; charset=utf-8");
        }
        ASSERT_TRUE(reply->header("X-Content-Type-Options"));
        EXPECT_EQ(*reply->header("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(reply->headerCount("X-Content-Type-Options"), 1u);
        // The API's own header comes only once the front has let the request through.
        bool pastFront = c.body != "host\n";
        EXPECT_EQ(reply->header("Cache-Control") != nullptr, pastFront);
    }
}

TEST(Access, KeyIsFreshUrlSafeBase64OfThirtyTwoBytes) {
    ServiceFixture first;
    ServiceFixture second;
    for (const ServiceFixture* service : {&first, &second}) {
        EXPECT_EQ(service->key.size(), 43u);
        EXPECT_EQ(service->key.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        EXPECT_EQ(service->app.editorURL, "http://127.0.0.1:" + std::to_string(service->port) + "/#" + service->key);
    }
    EXPECT_NE(first.key, second.key);
    EXPECT_NE(first.port, second.port);
}

}  // namespace
}  // namespace veltrane::testing
