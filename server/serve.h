#pragma once
// The editor service: HTTP on 127.0.0.1 with a port the system picks and a fresh access key.
#include <cstdint>
#include <functional>
#include <string>

#include "model/error.h"
#include "server/app.h"

namespace veltrane {

// Why the service could not start listening; the system's error number follows.
std::string noPortText(int code);

// Starts serving on threads of its own and sets app.editorURL. The returned function
// closes the listener and every open connection at once, then waits for the service's
// threads (a handler already running finishes first). Call it from the thread that
// called serve, never from inside a request (app.send only posts, so it never does).
[[nodiscard]] Result<std::function<void()>> serve(App& app);

// A service that listens but has no thread until it is told a connection came: a program whose
// editor is seldom open keeps no network thread meanwhile (about 1 MiB under Wine). Connections
// wait in the listener's backlog until begin().
struct Serving {
    std::function<void()> begin;  // starts the service's threads; later calls do nothing
    std::function<void()> stop;   // as serve's; begin does nothing after it
    std::uintptr_t listener = 0;  // the listening socket, for a watch on its first connection
};
[[nodiscard]] Result<Serving> serveOnDemand(App& app);

}  // namespace veltrane
