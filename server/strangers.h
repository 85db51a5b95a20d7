#pragma once
// Which connections that have not yet sent a request with the run's key (strangers) the
// service closes when too many are open. Kept apart from the sockets so that the rule can be
// tested at its exact edges.
#include <chrono>
#include <cstddef>
#include <span>
#include <vector>

namespace veltrane {

struct Stranger {
    std::chrono::steady_clock::time_point opened;
    std::size_t held = 0;  // bytes of an unfinished header
};

// Positions in `oldestFirst` to close when another has just connected, fewest needed. Past
// its `grace` (kFirstBytesGrace in the program) a stranger is closed while more than kUntrustedConnections are open: the
// one holding the most, of equals the oldest. A younger one is left its grace, since nothing tells the editor's new
// connection, whose request is still on its way, from a stranger's; only beyond
// kNewConnections more of those is one closed early, again the fullest, then the oldest, so a
// flood must outrun that many newcomers within the few milliseconds the editor takes to send.
[[nodiscard]] std::vector<std::size_t> strangersToClose(std::span<const Stranger> oldestFirst,
                                                        std::chrono::steady_clock::time_point now,
                                                        std::chrono::steady_clock::duration grace);

}  // namespace veltrane
