#include "server/front.h"

#include "server/api.h"
#include "server/static_files.h"

namespace veltrane {

namespace {

constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; img-src 'self' blob: data:; style-src 'self' 'unsafe-inline'; "
    "frame-ancestors 'none'; base-uri 'none'; form-action 'none'";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly one Host header, equal to the listen address byte for byte. A duplicated header
// is refused rather than guessing which one the client meant.
bool hostMatches(const Site& site, const Request& request) {
    const std::string* host = request.header("Host");
    return host != nullptr && request.headerCount("Host") == 1 && *host == site.listenAddress;
}

bool isApiPath(std::string_view path) { return path.size() >= 5 && path.starts_with("/api/"); }

}  // namespace

void protect(Response& response) {
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Referrer-Policy", "no-referrer");
    response.set("Content-Security-Policy", std::string(kContentSecurityPolicy));
}

Response refusal(int status, std::string_view message) {
    Response response;
    protect(response);
    plainText(response, status, message);
    return response;
}

Site makeSite(unsigned short port, std::string key) {
    Site site;
    site.listenAddress = "127.0.0.1:" + std::to_string(port);
    site.origin = "http://" + site.listenAddress;
    site.key = std::move(key);
    return site;
}

std::optional<std::string> urlPath(std::string_view target) {
    if (target.empty() || target.front() != '/') return std::nullopt;
    std::string_view raw = target.substr(0, target.find('?'));
    std::string path;
    path.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            path += raw[i];
            continue;
        }
        if (i + 2 >= raw.size()) return std::nullopt;
        int high = hexValue(raw[i + 1]);
        int low = hexValue(raw[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

bool keyed(const Site& site, const Request& head) {
    if (!hostMatches(site, head)) return false;
    std::optional<std::string> path = urlPath(head.target);
    return path && isApiPath(*path) && accessAllowed(site, head);
}

const Route& routeFor(std::string_view method, std::string_view target) {
    std::optional<std::string> path = urlPath(target);
    return findRoute(method, path ? std::string_view(*path) : std::string_view());
}

void plainText(Response& response, int status, std::string_view message) {
    response.status = status;
    response.set("Content-Type", "text/plain; charset=utf-8");
    response.set("X-Content-Type-Options", "nosniff");
    response.body.assign(message);
    response.body += '\n';
}

void json(Response& response, std::string body) {
    response.status = 200;
    response.set("Content-Type", "application/json");
    response.body = std::move(body);
}

namespace {

Response respond(App& app, const Site& site, const Request& request) {
    Response response;
    protect(response);
    if (!hostMatches(site, request)) {
        plainText(response, 403, "host");
        return response;
    }
    std::optional<std::string> path = urlPath(request.target);
    if (!path) {
        plainText(response, 400, "400 Bad Request");
        return response;
    }
    if (isApiPath(*path)) {
        handleApi(app, site, request, *path, response);
    } else {
        serveEditorFile(request, *path, response);
    }
    return response;
}

}  // namespace

// The API routes catch their own failures and word them per route; this catches the rest.
Response handleRequest(App& app, const Site& site, const Request& request) {
    try {
        return respond(app, site, request);
    } catch (...) {
        return refusal(500, kTextInternal);
    }
}

}  // namespace veltrane
