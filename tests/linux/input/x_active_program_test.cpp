// gtest first: X.h defines None, which gtest uses as a name.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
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

    std::vector<Child> children_;
};

TEST_F(ActiveProgramOnX, TheActiveWindowsProcess) {
    EXPECT_EQ(activeProgram(display()), "");  // no window manager, nothing active
    const ::Window native = windowOf(sleeper("sleep", "sleep"));
    const ::Window game = windowOf(sleeper("C:\\Games\\Game.exe", "Game.exe"));
    setRootWindows("_NET_ACTIVE_WINDOW", {native});
    EXPECT_EQ(activeProgram(display()), "sleep");
    setRootWindows("_NET_ACTIVE_WINDOW", {game});
    EXPECT_EQ(activeProgram(display()), "Game.exe");
    setRootWindows("_NET_ACTIVE_WINDOW", {windowOf(0)});  // a window without a pid
    EXPECT_EQ(activeProgram(display()), "");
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
    const ::Window mine = windowOf(getpid());
    const ::Window native = windowOf(sleeper("sleep", "sleep"));
    const ::Window game = windowOf(sleeper("C:\\Games\\Game.exe", "Game.exe"));
    setRootWindows("_NET_CLIENT_LIST", {native, mine, game, windowOf(0)});
    EXPECT_EQ(clientPrograms(display()), (std::vector<std::string>{"sleep", "Game.exe"}));
}

}  // namespace
}  // namespace veltrane
