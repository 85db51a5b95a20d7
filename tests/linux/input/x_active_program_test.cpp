// gtest first: X.h defines None, which gtest uses as a name.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "linux/active_program.h"
#include "x_server.h"

namespace veltrane {
namespace {

using testing::Child;
using testing::DisplayPtr;
using testing::spawn;
using testing::XServer;

class ActiveProgramOnX : public testing::OnXServer {
protected:
    // A window whose _NET_WM_PID names pid (none when pid is 0).
    ::Window windowOf(pid_t pid) {
        const ::Window window = XCreateSimpleWindow(display(), root(), 0, 0, 10, 10, 0, 0, 0);
        if (pid != 0) {
            const unsigned long value = static_cast<unsigned long>(pid);
            XChangeProperty(display(), window, XInternAtom(display(), "_NET_WM_PID", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
        }
        return window;
    }
    // What a window manager does: names the active window (or the managed ones) on the root.
    void setRootWindows(const char* property, std::vector<unsigned long> windows) {
        XChangeProperty(display(), root(), XInternAtom(display(), property, False), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(windows.data()), static_cast<int>(windows.size()));
        XSync(display(), False);
    }
    // A process that runs until the test ends, started as argv[0] says (its /proc cmdline),
    // returned once /proc names it as `shown`. Until exec is done /proc shows this test's own
    // executable, and for a moment inside it the new executable without the new command line.
    pid_t sleeper(const std::string& argv0, const std::string& shown) {
        children_.push_back(spawn("sleep", {argv0, "60"}));
        const pid_t pid = children_.back().pid();
        for (int i = 0; i < 200 && processProgram(pid) != shown; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return pid;
    }

    // A window of another process, as a game's is: a child connects, makes the window and
    // turns into `sleep` started as argv0, keeping the connection open, so that the X server
    // knows the window's client by that process. Its _NET_WM_PID is its own pid (kOwnPid),
    // none (0), or any pid given, as a sandboxed client writes its namespace's pid. The window
    // is returned once /proc names the process as `shown`.
    static constexpr pid_t kOwnPid = -1;
    ::Window ownedWindow(const std::string& argv0, const std::string& shown, pid_t claimed = kOwnPid) {
        int report[2];
        if (::pipe(report) != 0) return 0;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(report[0]);
            ::Display* own = XOpenDisplay(server_->name().c_str());
            if (!own) ::_exit(3);
            const ::Window window = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 10, 10, 0, 0, 0);
            const unsigned long value = static_cast<unsigned long>(claimed == kOwnPid ? ::getpid() : claimed);
            if (claimed != 0)
                XChangeProperty(own, window, XInternAtom(own, "_NET_WM_PID", False), XA_CARDINAL, 32,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
            XSync(own, False);
            ::fcntl(ConnectionNumber(own), F_SETFD, 0);  // the connection lives on in sleep
            if (::write(report[1], &window, sizeof window) != sizeof window) ::_exit(4);
            ::execlp("sleep", argv0.c_str(), "60", static_cast<char*>(nullptr));
            ::_exit(5);
        }
        ::close(report[1]);
        ::Window window = 0;
        if (pid < 0 || ::read(report[0], &window, sizeof window) != sizeof window) window = 0;
        ::close(report[0]);
        if (pid > 0) children_.emplace_back(pid);
        for (int i = 0; i < 200 && pid > 0 && processProgram(pid) != shown; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return window;
    }

    std::vector<Child> children_;
};

TEST_F(ActiveProgramOnX, TheActiveWindowsProcess) {
    EXPECT_EQ(activeProgram(display()), "");  // no window manager, nothing active
    const pid_t nativePid = sleeper("sleep", "sleep");
    const ::Window native = ownedWindow("sleep", "sleep");
    const ::Window game = ownedWindow("C:\\Games\\Game.exe", "Game.exe");
    ASSERT_NE(native, 0u);
    ASSERT_NE(game, 0u);
    setRootWindows("_NET_ACTIVE_WINDOW", {native});
    EXPECT_EQ(activeProgram(display()), "sleep");
    setRootWindows("_NET_ACTIVE_WINDOW", {game});
    EXPECT_EQ(activeProgram(display()), "Game.exe");
    // The X server's own client pid comes first: a sandbox's _NET_WM_PID names another process
    // here, and a window need not have one at all.
    setRootWindows("_NET_ACTIVE_WINDOW", {ownedWindow("C:\\Games\\Boxed.exe", "Boxed.exe", nativePid)});
    EXPECT_EQ(activeProgram(display()), "Boxed.exe");
    setRootWindows("_NET_ACTIVE_WINDOW", {ownedWindow("C:\\Games\\Quiet.exe", "Quiet.exe", 0)});
    EXPECT_EQ(activeProgram(display()), "Quiet.exe");
    setRootWindows("_NET_ACTIVE_WINDOW", {None});
    EXPECT_EQ(activeProgram(display()), "");
    // A window destroyed after the window manager named it: unknown, and no X error escapes.
    XDestroyWindow(display(), game);
    setRootWindows("_NET_ACTIVE_WINDOW", {game});
    EXPECT_EQ(activeProgram(display()), "");
    setRootWindows("_NET_ACTIVE_WINDOW", {native});
    EXPECT_EQ(activeProgram(display()), "sleep");
}

TEST_F(ActiveProgramOnX, TheManagedWindowsPrograms) {
    EXPECT_EQ(clientPrograms(display()), std::vector<std::string>{});
    // This process's own windows are left out, even one whose _NET_WM_PID names another process.
    const ::Window mine = windowOf(getpid());
    const ::Window native = ownedWindow("sleep", "sleep");
    const ::Window game = ownedWindow("C:\\Games\\Game.exe", "Game.exe");
    setRootWindows("_NET_CLIENT_LIST", {native, mine, game, windowOf(sleeper("sleep", "sleep"))});
    EXPECT_EQ(clientPrograms(display()), (std::vector<std::string>{"sleep", "Game.exe"}));
}

}  // namespace
}  // namespace veltrane
