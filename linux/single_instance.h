#pragma once
// One copy per user: the running copy holds a lock file and listens on a socket, both in the
// private runtime folder; a second start connects and hands over, and the running copy opens
// the editor.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "linux/unique_fd.h"
#include "model/error.h"

namespace veltrane {

struct Instance {
    bool alreadyRunning = false;
    UniqueFd lock;      // held (flock) while this copy runs
    UniqueFd listener;  // the socket a second start connects to; none when alreadyRunning
};

// Takes the lock, or finds that another copy holds it. With the lock, a socket left by a copy
// that ended without clean-up is replaced.
[[nodiscard]] Result<Instance> claimInstance(const std::filesystem::path& lock, const std::filesystem::path& socket);

// The longest word a hand-over carries.
inline constexpr std::size_t kHandOverWordLimit = 32;

// Asks the running copy for `word` ("open": open the editor; an action's word: run it); it may
// still be starting, so this tries for about three seconds, as the Windows program waits for
// the window. The word goes as one line.
[[nodiscard]] Status handOver(const std::filesystem::path& socket, std::string_view word = "open");

// On the running copy: takes one waiting hand-over off the listener, reads its word and closes
// it, which tells the second start that it was taken up. None when nothing waits; "open" for a
// hand-over that sent no word (within a second) or a longer one than kHandOverWordLimit.
std::optional<std::string> acceptHandOver(int listener);

}  // namespace veltrane
