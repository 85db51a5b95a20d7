#pragma once
// A small raw HTTP/1.1 client over a real loopback socket, for the service's tests: it sends
// exactly the bytes a test gives it, so malformed, partial and slow requests can be made.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane::testing {

struct Reply {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    const std::string* header(std::string_view name) const;  // case-insensitive; first match
    std::size_t headerCount(std::string_view name) const;
};

class Connection {
public:
    explicit Connection(std::uint16_t port);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected() const { return socket_ != invalid(); }
    // False when the peer has gone.
    bool send(std::string_view bytes);
    // One whole reply; none when the connection closes or the time runs out first.
    std::optional<Reply> read(std::chrono::milliseconds timeout = std::chrono::seconds(10), bool head = false);
    // True when the server closes the connection within the time (after any unread bytes).
    bool closedWithin(std::chrono::milliseconds timeout);
    // Every byte that arrives until the server closes the connection; none if it has not
    // closed within the time.
    std::optional<std::string> readUntilClosed(std::chrono::milliseconds timeout);

private:
    static std::intptr_t invalid();
    // Appends what arrives within the time; false on close, error or timeout.
    bool fill(std::chrono::steady_clock::time_point deadline);
    std::intptr_t socket_;
    std::string pending_;
};

// One request on a fresh connection. Header lines are given whole ("Name: value").
std::optional<Reply> request(std::uint16_t port, std::string_view method, std::string_view target,
                             const std::vector<std::string>& headers = {}, std::string_view body = {});

// The raw bytes of a request with Content-Length when there is a body.
std::string rawRequest(std::string_view method, std::string_view target, const std::vector<std::string>& headers,
                       std::string_view body = {});

}  // namespace veltrane::testing
