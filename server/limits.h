#pragma once
// Every limit of the editor service, in one place. Each is enforced and tested at its edge.
#include <chrono>
#include <cstddef>

namespace veltrane {

// Reading a request's header lines: from the connection's start, and for a follow-up
// request on a kept-alive connection from its first byte.
inline constexpr std::chrono::seconds kHeaderTimeout{4};
// Reading a whole request, body included, measured from the same start.
inline constexpr std::chrono::seconds kRequestTimeout{10};
// A kept-alive connection with no request under way.
inline constexpr std::chrono::seconds kIdleTimeout{30};
// After an answer to a request whose body was not read whole, how long the rest of the
// body is read and thrown away before the connection is closed, so that the client sees
// the answer rather than a reset.
inline constexpr std::chrono::seconds kLingerTimeout{2};

// Header lines of one request, as large as common servers allow by default.
inline constexpr std::size_t kHeaderLimit = 1 << 20;
// Bodies of the JSON routes; reading beyond fails and the route answers its 400 message.
inline constexpr std::size_t kJsonBodyLimit = 262'144;  // 256 KiB
// Body of a PNG upload.
inline constexpr std::size_t kUploadLimit = 8'388'608;  // 8 MiB

// Threads that only move bytes and run timers; they never block, so one keeps up with a
// browser's handful of connections.
inline constexpr int kNetworkThreads = 1;
// Threads that run request handlers (renders, saves, PNG decoding), so a slow handler never
// holds up reading or writing on other connections. Three let a preview run beside a long
// import and a save. Every idle thread costs resident memory, about 1 MiB each under Wine.
inline constexpr int kHandlerThreads = 3;

}  // namespace veltrane
