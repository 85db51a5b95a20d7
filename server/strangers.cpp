#include "server/strangers.h"

#include <algorithm>

#include "server/limits.h"

namespace veltrane {

namespace {

// Appends up to `count` of `candidates` (positions, oldest first) to `out`: the fullest, of
// equals the oldest.
void closeFullest(std::span<const Stranger> strangers, std::vector<std::size_t> candidates, std::size_t count,
                  std::vector<std::size_t>& out) {
    count = std::min(count, candidates.size());
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](std::size_t a, std::size_t b) { return strangers[a].held > strangers[b].held; });
    out.insert(out.end(), candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

std::vector<std::size_t> strangersToClose(std::span<const Stranger> oldestFirst,
                                          std::chrono::steady_clock::time_point now,
                                          std::chrono::steady_clock::duration grace) {
    std::vector<std::size_t> close;
    if (oldestFirst.size() <= kUntrustedConnections) return close;
    std::vector<std::size_t> settled, arriving;
    for (std::size_t i = 0; i < oldestFirst.size(); ++i) {
        (now - oldestFirst[i].opened >= grace ? settled : arriving).push_back(i);
    }
    closeFullest(oldestFirst, std::move(settled), oldestFirst.size() - kUntrustedConnections, close);
    std::size_t left = oldestFirst.size() - close.size();
    if (left > kUntrustedConnections + kNewConnections) {
        closeFullest(oldestFirst, std::move(arriving), left - kUntrustedConnections - kNewConnections, close);
    }
    return close;
}

}  // namespace veltrane
