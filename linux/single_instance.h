#pragma once
// One copy per user: the running copy holds a lock file and listens on a socket, both in the
// private runtime folder; a second start connects and hands over, and the running copy opens
// the editor.
#include <filesystem>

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

// Asks the running copy to open the editor; it may still be starting, so this tries for about
// three seconds, as the Windows program waits for the window.
[[nodiscard]] Status handOver(const std::filesystem::path& socket);

// On the running copy: takes one waiting hand-over off the listener and closes it, which tells
// the second start that it was taken up. True when there was one.
bool acceptHandOver(int listener);

}  // namespace veltrane
