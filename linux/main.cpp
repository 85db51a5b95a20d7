// veltrane: the crosshair overlay on X11. Start-up wires the pieces together in a fixed order;
// then one thread waits on the X connection, the actions other threads post, a second start's
// hand-over and the end signals, with the 500 ms tick and the live frame's deadline as timeouts.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/cleanup_stack.h"
#include "desktop/fault_report.h"
#include "desktop/player_logic.h"
#include "desktop/refresh_logic.h"
#include "linux/actions.h"
#include "linux/browser.h"
#include "linux/compositor_name.h"
#include "linux/private_folder.h"
#include "linux/program.h"
#include "linux/session_kind.h"
#include "linux/single_instance.h"
#include "linux/texts.h"
#include "linux/tray_hook.h"
#include "linux/unique_fd.h"
#include "linux/usage.h"
#include "linux/x_lost_connection.h"
#include "desktop/start_up.h"
#include "model/files.h"
#include "server/serve.h"
#include "linux/x11.h"

namespace veltrane {

Program& program() {
    static Program instance;
    return instance;
}

namespace {

// A fatal start-up failure ends with this code, so scripts can tell it from a normal exit.
constexpr int kFailedStart = 1;

int fail(std::string_view text) {
    std::fprintf(stderr, "veltrane: %.*s\n", static_cast<int>(text.size()), text.data());
    return kFailedStart;
}

// Xlib's default handler ends the process on any protocol error; a window that went away
// between listing and asking (the raise check) is an ordinary event here.
int xError(::Display*, XErrorEvent* error) {
    if (error->error_code != BadWindow)
        std::fprintf(stderr, "veltrane: X error %d (request %d)\n", error->error_code, error->request_code);
    return 0;
}

// The warning line gets the text of a fault in the handling of one event; the loop goes on.
template <class Work>
void guarded(Work&& work) noexcept {
    try {
        work();
    } catch (...) {
        // Not even the fault can be told: end cleanly.
        if (!reportFault(program().app)) program().running = false;
    }
}

void handleXEvent(XEvent& event, int randrEvent, int fixesEvent) {
    if (event.type == randrEvent + RRScreenChangeNotify || event.type == randrEvent + RRNotify) {
        XRRUpdateConfiguration(&event);
        readMonitors();
    } else if (event.type == fixesEvent + XFixesSelectionNotify) {
        checkCompositor();
    } else {
        program().host.keyEvent(event);
    }
}

void tick(Program& p) {
    p.host.collectChildren();
    // A monitor set or removed with xrandr --setmonitor sends no RandR event (checked with
    // Xvfb), so the list is read again here; a change of outputs also arrives as an event.
    readMonitors();
    p.desktop.tick();
    // A window that came up since (a game going fullscreen) may lie over the crosshair.
    if (p.overlay->shown() && p.overlay->covered()) p.overlay->showOnTop();
}

void loop(Program& p, int listener, int signals, int randrEvent, int fixesEvent) {
    using Clock = std::chrono::steady_clock;
    auto nextTick = Clock::now() + kTickPeriod;
    const int xFd = ConnectionNumber(p.x);
    while (p.running && !p.xLost) {
        while (p.running && !p.xLost && XPending(p.x) > 0) {
            XEvent event{};
            XNextEvent(p.x, &event);
            guarded([&] { handleXEvent(event, randrEvent, fixesEvent); });
        }
        XFlush(p.x);
        if (!p.running || p.xLost) break;
        auto deadline = nextTick;
        if (const auto due = p.host.deadline()) deadline = std::min(deadline, *due);
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd fds[] = {{xFd, POLLIN, 0}, {p.actions.fd(), POLLIN, 0}, {listener, POLLIN, 0}, {signals, POLLIN, 0}};
        const int ready = ::poll(fds, std::size(fds), static_cast<int>(std::max<std::int64_t>(0, wait.count())));
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "veltrane: poll: %s\n", systemErrorText(errno).c_str());
            break;
        }
        if (p.xLost || (fds[0].revents & (POLLERR | POLLHUP))) {  // the X server went away
            p.xLost = true;
            break;
        }
        if (fds[3].revents & POLLIN) break;               // SIGTERM or SIGINT: the clean-ups run
        if (fds[1].revents & POLLIN)
            for (const std::string& action : p.actions.take()) guarded([&] { runAction(action); });
        if (fds[2].revents & POLLIN)
            while (const std::optional<std::string> word = acceptHandOver(listener))
                guarded([&p, &word] { p.desktop.handedOver(*word); });
        const auto now = Clock::now();
        guarded([&] { p.host.due(now); });
        if (now >= nextTick) {
            nextTick = now + kTickPeriod;
            guarded([&] { tick(p); });
        }
    }
}

int run(int argc, char** argv, CleanupStack& cleanups) {
    Program& p = program();
    App& app = p.app;
    const std::vector<std::string> arguments(argv, argv + argc);
    if (helpAsked(arguments)) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    const bool autostarted = startedByRun(arguments);
    // A start with an action (a desktop shortcut's "veltrane --toggle") hands it to the running
    // copy, or runs it once started, without opening the editor.
    const std::optional<Action> action = commandLineAction(arguments);

    Result<LinuxPaths> paths = linuxPaths([](const char* name) { return std::getenv(name); });
    if (!paths) return fail(paths.error->text);
    p.paths = std::move(paths.value);
    if (p.paths.runtimeFallback) {
        std::error_code error;
        std::filesystem::create_directories(p.paths.runtime.parent_path(), error);
        if (error) return fail(pathToUtf8(p.paths.runtime.parent_path()) + ": " + systemErrorText(error.value()));
    }
    if (const Status failed = makePrivateFolder(p.paths.runtime)) return fail(failed->text);

    Result<Instance> claimed = claimInstance(p.paths.lock, p.paths.socket);
    if (!claimed) return fail(claimed.error->text);
    if (claimed.value.alreadyRunning) {
        if (autostarted) return 0;
        const Status handed = handOver(p.paths.socket, action ? actionRow(*action).word : "open");
        return handed ? fail(std::string(texts::kStarting) + " " + handed->text) : 0;
    }
    // The lock and the listener go last, after every other clean-up: a copy started meanwhile
    // would otherwise make its socket and page and see this copy's clean-up remove them.
    auto instance = std::make_shared<Instance>(std::move(claimed.value));
    cleanups.push([instance] { *instance = Instance{}; });
    cleanups.push([&p] { ::unlink(p.paths.socket.c_str()); });
    cleanups.push([&p] {
        static_cast<void>(removeFile(p.paths.forward));
        p.host.removeSnapPage();
    });

    // The end signals arrive through a descriptor the loop waits on. They are blocked before
    // any thread starts, so every thread inherits the mask and none takes them instead.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
    UniqueFd signals(::signalfd(-1, &endSignals, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!signals) return fail("signalfd: " + systemErrorText(errno));
    if (const Status failed = p.actions.open()) return fail(failed->text);

    if (const Status failed = loadFiles(app, p.paths.state, p.paths.settings)) return fail(failed->text);
    app.player.host = p.host.playerHost();

    const char* displayName = std::getenv("DISPLAY");
    p.x = XOpenDisplay(nullptr);
    if (!p.x) return fail(texts::kNoDisplay + std::string(displayName ? displayName : ""));
    cleanups.push([&p] {
        p.overlay.reset();
        XCloseDisplay(p.x);
        p.x = nullptr;
    });
    XSetErrorHandler(xError);
    surviveLostConnection(p.x, &p.xLost);
    p.screen = DefaultScreen(p.x);
    Result<std::unique_ptr<Overlay>> overlay = Overlay::create(p.x);
    if (!overlay) return fail(overlay.error->text);
    p.overlay = std::move(overlay.value);

    int randrEvent = 0, randrError = 0, fixesEvent = 0, fixesError = 0;
    const Window root = RootWindow(p.x, p.screen);
    if (XRRQueryExtension(p.x, &randrEvent, &randrError)) XRRSelectInput(p.x, root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    XFixesQueryExtension(p.x, &fixesEvent, &fixesError);  // checked by Overlay::create
    const Atom compositorAtom = XInternAtom(p.x, compositorSelection(p.screen).c_str(), False);
    XFixesSelectSelectionInput(p.x, root, compositorAtom,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);

    app.send = [&p](const std::string& action) { p.host.post(action); };
    readMonitors();
    checkCompositor();
    if (waylandSession([](const char* name) { return std::getenv(name); }))
        p.desktop.setWarning(Warning::Session, texts::kWaylandSession);
    guarded([&p] { p.desktop.applySettings(); });
    p.desktop.trayShown(startTrayIcon());
    cleanups.push(stopTrayIcon);

    Result<std::function<void()>> stopServer = serve(app);
    if (!stopServer) return fail(stopServer.error->text);
    cleanups.push(std::move(stopServer.value));
    cleanups.push([&p] {
        p.desktop.stop();
        p.host.release();
    });

    guarded([&p] { p.desktop.refresh(); });
    XFlush(p.x);
    if (action) guarded([&p, &action] { p.desktop.run(*action); });
    else if (!autostarted) guarded([&p] { p.desktop.openEditor(); });
    loop(p, instance->listener.get(), signals.get(), randrEvent, fixesEvent);
    return p.xLost ? fail(texts::kXLost) : 0;
}

}  // namespace
}  // namespace veltrane

int main(int argc, char** argv) {
    int exitCode = 0;
    {
        veltrane::CleanupStack cleanups;
        try {
            exitCode = veltrane::run(argc, argv, cleanups);
        } catch (...) {
            exitCode = veltrane::fail(veltrane::faultText(std::current_exception()));
        }
    }
    return exitCode;
}
