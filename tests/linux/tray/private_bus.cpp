#include "private_bus.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace veltrane::testing {
namespace {

constexpr char kVariable[] = "DBUS_SESSION_BUS_ADDRESS";
constexpr int kStartMs = 5000;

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
    std::string line;
    pollfd wait{out[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, kStartMs) == 1 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    if (c != '\n' || line.empty()) {
        failure_ = "dbus-daemon --session did not start (package dbus-daemon missing?)";
        return;
    }
    address_ = line;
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
