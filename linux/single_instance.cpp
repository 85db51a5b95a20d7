#include "linux/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "model/files.h"

namespace veltrane {
namespace {

Error failed(const char* operation, const std::filesystem::path& path, int code) {
    return Error{std::string(operation) + " " + pathToUtf8(path) + ": " + systemErrorText(code), code == ENOENT};
}

Result<sockaddr_un> socketAddress(const std::filesystem::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& name = socket.native();
    if (name.size() >= sizeof address.sun_path) return Result<sockaddr_un>::fail(failed("bind", socket, ENAMETOOLONG));
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    return {address, {}};
}

}  // namespace

Result<Instance> claimInstance(const std::filesystem::path& lock, const std::filesystem::path& socket) {
    Instance instance;
    instance.lock = UniqueFd(::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!instance.lock) return Result<Instance>::fail(failed("open", lock, errno));
    if (::flock(instance.lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) return Result<Instance>::fail(failed("flock", lock, errno));
        instance.alreadyRunning = true;
        return {std::move(instance), {}};
    }
    Result<sockaddr_un> address = socketAddress(socket);
    if (!address) return Result<Instance>::fail(*address.error);
    if (::unlink(socket.c_str()) != 0 && errno != ENOENT) return Result<Instance>::fail(failed("unlink", socket, errno));
    instance.listener = UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!instance.listener) return Result<Instance>::fail(failed("socket", socket, errno));
    if (::bind(instance.listener.get(), reinterpret_cast<const sockaddr*>(&address.value), sizeof address.value) != 0)
        return Result<Instance>::fail(failed("bind", socket, errno));
    if (::listen(instance.listener.get(), 8) != 0) return Result<Instance>::fail(failed("listen", socket, errno));
    return {std::move(instance), {}};
}

Status handOver(const std::filesystem::path& socket, std::string_view word) {
    Result<sockaddr_un> address = socketAddress(socket);
    if (!address) return address.error;
    constexpr int kTries = 30;
    constexpr auto kPause = std::chrono::milliseconds(100);
    int lastError = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        UniqueFd connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!connection) return failed("socket", socket, errno);
        if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address.value), sizeof address.value) == 0) {
            // The word is the request; the running copy closes the connection once it took it up.
            const std::string line = std::string(word) + '\n';
            if (::send(connection.get(), line.data(), line.size(), MSG_NOSIGNAL) < 0) return failed("send", socket, errno);
            const timeval limit{3, 0};
            ::setsockopt(connection.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            char none = 0;
            // A close with part of the line unread comes as a reset: taken up all the same.
            if (::recv(connection.get(), &none, 1, 0) < 0 && errno != ECONNRESET) return failed("recv", socket, errno);
            return {};
        }
        lastError = errno;
        std::this_thread::sleep_for(kPause);
    }
    return failed("connect", socket, lastError);
}

std::optional<std::string> acceptHandOver(int listener) {
    UniqueFd connection(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection) return std::nullopt;
    // Only this user can reach the socket (the folder is 0700); a second start sends its line
    // at once, so a short wait keeps the loop from stalling on one that sends nothing.
    const timeval limit{1, 0};
    ::setsockopt(connection.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string line;
    char buffer[kHandOverWordLimit + 1];
    while (line.size() <= kHandOverWordLimit && line.find('\n') == std::string::npos) {
        const ssize_t got = ::recv(connection.get(), buffer, sizeof buffer, 0);
        if (got <= 0) break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    const std::size_t end = line.find('\n');
    if (end == std::string::npos || end == 0 || end > kHandOverWordLimit) return "open";
    return line.substr(0, end);
}

}  // namespace veltrane
