/*
 * Runs a private Xvfb for the tests, along with the tools that act on it. The XServer constructor
 * forks the server, learns its display number through a pipe and stores it as name_, which open()
 * and run() then use to reach that server. When startup fails name_ stays empty, and open() gives
 * a null DisplayPtr. Programs are started through one fork and exec helper; a Child owns the
 * process it is given and kills and reaps it in stop(), while run() waits for its tool to finish.
 */
#include "x_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

extern char** environ;

namespace veltrane::testing {

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        // For the last entry colon is npos, and substr then takes all that is left.
        const std::filesystem::path candidate = std::filesystem::path(std::string(rest.substr(0, colon))) / program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
    }
    return false;
}

// Stops the process held so far before taking over the other's. The source is left with -1, so its
// own stop() does nothing and the process has one owner.
Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        stop();
        pid_ = other.pid_;
        other.pid_ = -1;
    }
    return *this;
}

void Child::stop() {
    // kill() with 0 or -1 would signal a whole process group or every process it may reach, so an
    // empty Child must return here.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    // Reaps the killed process, which would otherwise stay as a zombie.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

namespace {

// Forks and runs `file` from PATH. The child dies with this process (PR_SET_PDEATHSIG), so an
// X error that ends the test program at once (Xlib's default handler) leaves no Xvfb behind.
// `keep` is a descriptor the child keeps; every other one above stderr is closed there.
pid_t spawnWith(const std::string& file, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                int keep = -1) {
    // Everything that allocates is done before fork: in the child another thread's heap lock could
    // stay held forever.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view line(*entry);
        const bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string& added) {
            // Names are compared with their '=', so an added "DISPLAY=:5" replaces "DISPLAY=:0"
            // but not a longer name that starts the same.
            return line.substr(0, line.find('=') + 1) == std::string_view(added).substr(0, added.find('=') + 1);
        });
        if (!replaced) environment.emplace_back(line);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    // Taken only after the last insertion, since growing the vector moves the strings.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child: only calls that are safe after fork in a threaded program.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would come, so the child leaves
    // by itself.
    if (getppid() != parent) _exit(127);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keep) close(fd);
    execvpe(file.c_str(), args.data(), envp.data());
    _exit(127);
}

}  // namespace

Child spawn(const std::string& file, const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    return Child(spawnWith(file, argv, env));
}

XServer::XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    server_ = Child(spawnWith("Xvfb",
                              {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x720x24", "-nolisten",
                               "tcp", "-noreset"},
                              {}, fds[1]));
    // With this copy open, read() would never report end of file if Xvfb died, and the loop would
    // run to its deadline.
    close(fds[1]);
    // Xvfb writes the display number and a newline once it accepts clients.
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        // The 200 ms limit lets the loop look at the deadline again while nothing arrives.
        if (poll(&wait, 1, 200) <= 0) continue;
        char buffer[32];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        server_.stop();
        return;
    }
    // "5\n" becomes ":5".
    name_ = ":" + number.substr(0, number.find('\n'));
}

// Given an empty name, Xlib would fall back to DISPLAY and connect to some other server.
DisplayPtr XServer::open() const { return DisplayPtr(name_.empty() ? nullptr : XOpenDisplay(name_.c_str())); }

int XServer::run(const std::vector<std::string>& argv) const {
    // Waited for, not killed: the tool's whole run is the point.
    const pid_t pid = spawnWith(argv[0], argv, {"DISPLAY=" + name_});
    int status = 0;
    // -1 stands for a failed fork or wait, or a tool ended by a signal; a tool that could not be
    // executed gives 127.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

XEvent waitForEvent(::Display* display, std::initializer_list<int> types, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Events already in Xlib's queue don't make the socket readable, so the queue is drained
        // before poll. Events of other types are discarded on the way.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (std::find(types.begin(), types.end(), event.type) != types.end()) return event;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, static_cast<int>(left.count()));
    }
    XEvent none{};
    // X event types start at 2, so 0 can only mean the time ran out.
    none.type = 0;
    return none;
}

}  // namespace veltrane::testing
