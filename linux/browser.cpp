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

// posix_spawn file actions that close every descriptor above the standard three in the child.
// Asio opens the editor's sockets without close-on-exec; a browser that inherits them would
// keep the editor's port open after this program ended.
struct OnlyStandardDescriptors {
    posix_spawn_file_actions_t value{};
    OnlyStandardDescriptors() {
        posix_spawn_file_actions_init(&value);
        posix_spawn_file_actions_addclosefrom_np(&value, 3);
    }
    ~OnlyStandardDescriptors() { posix_spawn_file_actions_destroy(&value); }
};

}  // namespace

std::optional<int> collectEndedChildren(pid_t watched) {
    std::optional<int> found;
    int status = 0;
    for (pid_t ended; (ended = ::waitpid(-1, &status, WNOHANG)) > 0;)
        if (ended == watched) found = status;
    return found;
}

std::string openerFailure(int status) {
    // xdg-open's codes: 1 a bad command line, 2 no such file, 3 a required tool missing, 4 the
    // action failed (no browser could be started).
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    if (WIFEXITED(status)) return "xdg-open завершился с кодом " + std::to_string(WEXITSTATUS(status)) + ".";
    if (WIFSIGNALED(status)) return "xdg-open остановлен сигналом " + std::to_string(WTERMSIG(status)) + ".";
    return "xdg-open завершился необычно.";
}

Result<pid_t> openInBrowser(const std::filesystem::path& file) {
    SpawnAttributes attributes;
    OnlyStandardDescriptors descriptors;
    std::string program = "xdg-open";
    std::string argument = file.native();
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (const int error = posix_spawnp(&child, "xdg-open", &descriptors.value, &attributes.value, arguments, environ))
        return Result<pid_t>::fail(Error{"xdg-open: " + systemErrorText(error)});
    return {child, {}};
}

}  // namespace veltrane
