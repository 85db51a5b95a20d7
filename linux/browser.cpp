#include "linux/browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "linux/unique_fd.h"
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
// `output`, when given, becomes the child's standard output first.
struct OnlyStandardDescriptors {
    posix_spawn_file_actions_t value{};
    explicit OnlyStandardDescriptors(int output = -1) {
        posix_spawn_file_actions_init(&value);
        if (output >= 0) posix_spawn_file_actions_adddup2(&value, output, STDOUT_FILENO);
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

std::string htmlHandler() {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return {};
    UniqueFd reading(pipe[0]), writing(pipe[1]);
    SpawnAttributes attributes;
    OnlyStandardDescriptors descriptors(writing.get());
    std::string program = "xdg-mime", query = "query", what = "default", type = "text/html";
    char* arguments[] = {program.data(), query.data(), what.data(), type.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-mime", &descriptors.value, &attributes.value, arguments, environ) != 0) return {};
    writing = UniqueFd();
    // xdg-mime answers at once; a second is ample even on a loaded machine, and the editor's
    // opening waits for it.
    std::string answer;
    char buffer[256];
    for (pollfd ready{reading.get(), POLLIN, 0}; answer.size() < 1024 && ::poll(&ready, 1, 1000) > 0;) {
        const ssize_t got = ::read(reading.get(), buffer, sizeof buffer);
        if (got <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::kill(child, SIGKILL);  // gone by now unless it hung
    ::waitpid(child, nullptr, 0);
    const std::size_t end = answer.find_first_of("\r\n");
    return end == std::string::npos ? answer : answer.substr(0, end);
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
