#include "linux/browser.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>

#include "model/files.h"

extern char** environ;

namespace veltrane {
namespace {

// posix_spawn attributes that give the child the default signal set-up: this program blocks
// SIGTERM and SIGINT for its signalfd, and the browser must not inherit that.
struct SpawnAttributes {
    posix_spawnattr_t value{};
    SpawnAttributes() {
        posix_spawnattr_init(&value);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&value, &none);
        posix_spawnattr_setsigdefault(&value, &all);
        posix_spawnattr_setflags(&value, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&value); }
};

}  // namespace

void collectEndedChildren() {
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

Status openInBrowser(const std::filesystem::path& file) {
    collectEndedChildren();
    SpawnAttributes attributes;
    std::string program = "xdg-open";
    std::string argument = file.native();
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (const int error = posix_spawnp(&child, "xdg-open", nullptr, &attributes.value, arguments, environ))
        return Error{"xdg-open: " + systemErrorText(error)};
    return {};
}

}  // namespace veltrane
