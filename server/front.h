#pragma once
// The request handler: protective headers, the Host check, then the editor API for paths
// under "/api/" and the built-in editor files for everything else.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "server/app.h"
#include "server/http_message.h"

namespace veltrane {

// Values fixed when the service starts and shared by every request.
struct Site {
    std::string listenAddress;  // "127.0.0.1:PORT"
    std::string origin;         // "http://" + listenAddress
    std::string key;            // the access key, 43 URL-safe Base64 characters
};

Site makeSite(unsigned short port, std::string key);

// The answer to one request. Runs on a service thread; takes App's locks itself.
Response handleRequest(App& app, const Site& site, const Request& request);

// True when the header alone shows an API request with the right Host and the run's key.
// Only such a request has its body read (no other route needs one), and a connection that
// sends one is the editor's.
bool keyed(const Site& site, const Request& head);

struct Route;
// The API route of a method and a request target, decided before the body is read: its
// body limit and its lane. Any other target (a static file) gets the 404 route's values.
const Route& routeFor(std::string_view method, std::string_view target);

// The decoded path of an origin-form target ("/a%20b?x" → "/a b"); none when the target is
// not origin-form or has a broken escape.
std::optional<std::string> urlPath(std::string_view target);

// A plain-text error: the status, the text types, the message and one line feed.
void plainText(Response& response, int status, std::string_view message);

// A 200 answer with a JSON body, sent as given.
void json(Response& response, std::string body);

// The three protective headers that every response carries.
void protect(Response& response);

// A protected plain-text answer that the network layer gives by itself (a request it
// cannot parse, header lines over their limit).
Response refusal(int status, std::string_view message);

}  // namespace veltrane
