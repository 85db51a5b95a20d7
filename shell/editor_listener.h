#pragma once
// The editor service's network thread starts at the editor's first connection. Until then the
// window thread watches the listening socket, which costs no thread: a player who seldom opens
// the editor keeps none (each thread is about 1 MiB resident under Wine).
#include <cstdint>
#include <functional>

namespace veltrane {

// Watches `listener` for its first waiting connection and then calls `begin` on the window
// thread. Where the watch is refused, `begin` runs at once. Window thread, once the overlay
// window exists.
void startServiceOnFirstConnection(std::uintptr_t listener, std::function<void()> begin);

// At kListenerMessage: the watch ends and the service starts.
void listenerReady();

}  // namespace veltrane
