#pragma once
// A private Xvfb for one test (never the machine's own DISPLAY), the X tools run against it,
// and child processes killed with the test.
// gtest before Xlib, whose None and Bool macros would rename gtest's own names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace veltrane::testing {

// Whether a program is on PATH.
bool onPath(const std::string& program);

struct DisplayCloser {
    void operator()(::Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<::Display, DisplayCloser>;

// A started child process, killed (SIGKILL) and reaped when this goes away.
class Child {
public:
    Child() = default;
    explicit Child(pid_t pid) : pid_(pid) {}
    Child(Child&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
    Child& operator=(Child&& other) noexcept;
    ~Child() { stop(); }
    pid_t pid() const { return pid_; }
    void stop();

private:
    pid_t pid_ = -1;
};

// Starts `file` (searched on PATH) with argv as given (argv[0] included) and `env` added.
Child spawn(const std::string& file, const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

class XServer {
public:
    // Starts Xvfb on a display number it picks itself (-displayfd), 1280x720x24, no TCP, no
    // reset when the last client goes. Empty name() when it did not come up.
    XServer();
    const std::string& name() const { return name_; }
    DisplayPtr open() const;
    // Runs an X tool against this server and waits for it; its exit status.
    int run(const std::vector<std::string>& argv) const;

private:
    Child server_;
    std::string name_;
};

// A test on its own Xvfb with one connection open: the tools a test needs are checked first.
// A missing tool fails the test, never skips it: scripts/setup.sh installs them all, so a test
// that did not run must not read as one that passed. A fixture that needs more calls this
// SetUp first and returns when it failed.
class OnXServer : public ::testing::Test {
protected:
    void SetUp() override { start({"Xvfb"}); }
    void start(std::initializer_list<const char*> tools) {
        for (const char* tool : tools) ASSERT_TRUE(onPath(tool)) << tool << " is missing (scripts/setup.sh installs it)";
        server_ = std::make_unique<XServer>();
        ASSERT_FALSE(server_->name().empty()) << "Xvfb did not start";
        display_ = server_->open();
        ASSERT_TRUE(display_) << server_->name();
    }
    ::Display* display() const { return display_.get(); }
    ::Window root() const { return DefaultRootWindow(display_.get()); }

    std::unique_ptr<XServer> server_;
    DisplayPtr display_;
};

// The next event of the kinds in `types` within the time given; type 0 when none came.
XEvent waitForEvent(::Display* display, std::initializer_list<int> types, std::chrono::milliseconds timeout);

}  // namespace veltrane::testing
