#include "http_client.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace veltrane::testing {

namespace {

#ifdef _WIN32
using NativeSocket = SOCKET;
struct Winsock {
    Winsock() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
};
void closeSocket(std::intptr_t s) { closesocket(static_cast<SOCKET>(s)); }
#else
using NativeSocket = int;
void closeSocket(std::intptr_t s) { ::close(static_cast<int>(s)); }
#endif

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const std::string* Reply::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (sameName(key, name)) return &value;
    }
    return nullptr;
}

std::size_t Reply::headerCount(std::string_view name) const {
    return static_cast<std::size_t>(
        std::count_if(headers.begin(), headers.end(), [&](const auto& h) { return sameName(h.first, name); }));
}

std::intptr_t Connection::invalid() {
#ifdef _WIN32
    return static_cast<std::intptr_t>(INVALID_SOCKET);
#else
    return -1;
#endif
}

Connection::Connection(std::uint16_t port) : socket_(invalid()) {
#ifdef _WIN32
    static Winsock winsock;
#endif
    NativeSocket s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (static_cast<std::intptr_t>(s) == invalid()) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closeSocket(static_cast<std::intptr_t>(s));
        return;
    }
    int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    socket_ = static_cast<std::intptr_t>(s);
}

Connection::~Connection() {
    if (connected()) closeSocket(socket_);
}

bool Connection::send(std::string_view bytes) {
    while (!bytes.empty() && connected()) {
        int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
#ifdef _WIN32
        int sent = ::send(static_cast<NativeSocket>(socket_), bytes.data(), chunk, 0);
#else
        auto sent = ::send(static_cast<NativeSocket>(socket_), bytes.data(), chunk, MSG_NOSIGNAL);
#endif
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return connected();
}

bool Connection::fill(std::chrono::steady_clock::time_point deadline) {
    if (!connected()) return false;
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return false;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(static_cast<NativeSocket>(socket_), &readable);
    timeval wait{};
    wait.tv_sec = static_cast<long>(left.count() / 1000000);
    wait.tv_usec = static_cast<long>(left.count() % 1000000);
    if (::select(static_cast<int>(socket_) + 1, &readable, nullptr, nullptr, &wait) <= 0) return false;
    char buffer[65536];
    auto got = ::recv(static_cast<NativeSocket>(socket_), buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

std::optional<Reply> Connection::read(std::chrono::milliseconds timeout, bool head) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t end;
    while ((end = pending_.find("\r\n\r\n")) == std::string::npos) {
        if (!fill(deadline)) return std::nullopt;
    }
    Reply reply;
    std::string_view head_text(pending_.data(), end);
    std::size_t lineEnd = head_text.find("\r\n");
    std::string_view statusLine = head_text.substr(0, lineEnd);
    if (statusLine.size() < 12) return std::nullopt;
    reply.status = std::stoi(std::string(statusLine.substr(9, 3)));
    while (lineEnd != std::string_view::npos) {
        head_text.remove_prefix(lineEnd + 2);
        lineEnd = head_text.find("\r\n");
        std::string_view line = head_text.substr(0, lineEnd);
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        reply.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    pending_.erase(0, end + 4);
    std::size_t length = 0;
    if (const std::string* contentLength = reply.header("Content-Length"); contentLength && !head) {
        length = std::stoul(*contentLength);
    }
    while (pending_.size() < length) {
        if (!fill(deadline)) return std::nullopt;
    }
    reply.body = pending_.substr(0, length);
    pending_.erase(0, length);
    return reply;
}

std::optional<std::string> Connection::readUntilClosed(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!connected()) return std::nullopt;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(static_cast<NativeSocket>(socket_), &readable);
        timeval wait{0, 20000};
        if (::select(static_cast<int>(socket_) + 1, &readable, nullptr, nullptr, &wait) > 0) {
            char buffer[65536];
            auto got = ::recv(static_cast<NativeSocket>(socket_), buffer, sizeof buffer, 0);
            if (got <= 0) return std::move(pending_);
            pending_.append(buffer, static_cast<std::size_t>(got));
        }
    }
    return std::nullopt;
}

bool Connection::closedWithin(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!connected()) return true;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(static_cast<NativeSocket>(socket_), &readable);
        timeval wait{0, 20000};
        if (::select(static_cast<int>(socket_) + 1, &readable, nullptr, nullptr, &wait) > 0) {
            char buffer[65536];
            if (::recv(static_cast<NativeSocket>(socket_), buffer, sizeof buffer, 0) <= 0) return true;
        }
    }
    return false;
}

std::string rawRequest(std::string_view method, std::string_view target, const std::vector<std::string>& headers,
                       std::string_view body) {
    std::string out;
    out.append(method).append(" ").append(target).append(" HTTP/1.1\r\n");
    for (const std::string& h : headers) out.append(h).append("\r\n");
    if (!body.empty() || method == "POST" || method == "PUT") {
        out.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
    }
    out.append("\r\n").append(body);
    return out;
}

std::optional<Reply> request(std::uint16_t port, std::string_view method, std::string_view target,
                             const std::vector<std::string>& headers, std::string_view body) {
    Connection connection(port);
    if (!connection.send(rawRequest(method, target, headers, body))) return std::nullopt;
    return connection.read(std::chrono::seconds(20), method == "HEAD");
}

}  // namespace veltrane::testing
