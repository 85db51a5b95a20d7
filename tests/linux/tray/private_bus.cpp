#include "private_bus.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "model/error.h"

namespace veltrane::testing {
namespace {

constexpr char kVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// dbus-daemon prints its address within a few hundred milliseconds; 60 s holds on a loaded
// 2-core machine that is building at the same time, so only a daemon that hangs runs out.
constexpr auto kStartBound = std::chrono::seconds(60);

// The first line read from fd before the deadline, or why there is none: the writer closed
// it first, or the deadline passed.
Result<std::string> firstLine(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string line;
    pollfd wait{fd, POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Result<std::string>::fail("printed no address within 60 s");
        if (poll(&wait, 1, static_cast<int>(left.count())) != 1) continue;
        char c = 0;
        if (read(fd, &c, 1) != 1) return Result<std::string>::fail("ended before printing its address");
        if (c == '\n') return {line, {}};
        line += c;
    }
}

}  // namespace

PrivateBus::PrivateBus() {
    if (const char* old = std::getenv(kVariable)) {
        hadOld_ = true;
        old_ = old;
    }
    int out[2];
    if (pipe(out) != 0) {
        failure_ = "pipe failed";
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        // A test that dies (an abort, a crash) takes its bus with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--print-address", "--nofork", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    if (pid_ < 0) {
        close(out[0]);
        failure_ = "fork failed";
        return;
    }
    // The address is the first line the daemon prints, once it listens.
    Result<std::string> line = firstLine(out[0], std::chrono::steady_clock::now() + kStartBound);
    close(out[0]);
    if (!line || line.value.empty()) {
        failure_ = "dbus-daemon --session " + (line ? std::string("printed an empty address") : line.error->text) +
                   " (scripts/setup.sh installs the package dbus-daemon)";
        return;
    }
    address_ = line.value;
    setenv(kVariable, address_.c_str(), 1);
}

PrivateBus::~PrivateBus() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (hadOld_) setenv(kVariable, old_.c_str(), 1);
    else unsetenv(kVariable);
}

}  // namespace veltrane::testing
