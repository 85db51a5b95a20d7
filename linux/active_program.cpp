#include "active_program.h"

// Before Xlib, whose None and Status macros would rename the model's names.
#include "desktop/player_logic.h"
#include "model/files.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "x_error_trap.h"

namespace veltrane {
namespace {

constexpr std::array<std::string_view, 4> kWineLoaders{"wine", "wine64", "wine-preloader", "wine64-preloader"};

// What Steam starts a game through, each ending its own arguments with "--" and the command it
// runs: the launch reaper, the launch wrapper and the Steam Linux Runtime's entry point and
// container tools. A process of one of them stands for the game after the last "--".
constexpr std::array<std::string_view, 6> kSteamWrappers{"reaper", "steam-launch-wrapper", "_v2-entry-point",
                                                         "pressure-vessel-wrap", "pressure-vessel-adverb", "srt-bwrap"};

bool steamWrapper(std::string_view exe, const std::vector<std::string>& commandLine) {
    const auto named = [](std::string_view name) {
        return std::find(kSteamWrappers.begin(), kSteamWrappers.end(), name) != kSteamWrappers.end();
    };
    // A wrapper that is a script runs as "sh /path/_v2-entry-point …".
    return named(exe) || (!commandLine.empty() && named(programFromPath(commandLine[0]))) ||
           (commandLine.size() > 1 && named(programFromPath(commandLine[1])));
}

bool endsWithExe(std::string_view name) {
    if (name.size() <= 4) return false;
    const std::string_view tail = name.substr(name.size() - 4);
    return tail[0] == '.' && (tail[1] | 0x20) == 'e' && (tail[2] | 0x20) == 'x' && (tail[3] | 0x20) == 'e';
}

// "C:\Games\Game.exe", "Z:\home\p\game.exe", "\\server\share\game.exe": what Wine writes.
bool windowsPath(std::string_view path) {
    const bool drive = path.size() > 2 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' &&
                       path[2] == '\\';
    return drive || path.starts_with("\\\\");
}

struct XFreeDeleter {
    void operator()(unsigned char* data) const { XFree(data); }
};

// The 32-bit items of a property of type `type` (Xlib hands them over as longs); empty when
// the window has no such property or is gone.
std::vector<unsigned long> longProperty(::Display* display, ::Window window, const char* name, Atom type) {
    const Atom property = XInternAtom(display, name, False);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    x11::XErrorTrap trap(display);
    // The window may be destroyed between two requests; BadWindow then ends up in the trap.
    const int status = XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format,
                                          &count, &after, &raw);
    const std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
    if (!trap.sync().empty() || status != Success || actualType != type || format != 32 || !data) return {};
    const auto* items = reinterpret_cast<const unsigned long*>(data.get());
    return std::vector<unsigned long>(items, items + count);
}

// The pid of the process that made the window, as the X server knows its local client (X-Resource
// 1.2). A Flatpak or other sandboxed client writes its own namespace's pid into _NET_WM_PID,
// which here names nothing or another process; the server's is the real one. None for a
// remote client or a server without the extension.
std::optional<long> clientPid(::Display* display, ::Window window) {
    // The extension's presence is kept by Xlib after the first ask; a server older than 1.2
    // answers the request below with an error, which the trap takes.
    int event = 0, error = 0;
    if (!XResQueryExtension(display, &event, &error)) return std::nullopt;
    XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    x11::XErrorTrap trap(display);
    const int status = XResQueryClientIds(display, 1, &spec, &count, &values);
    std::optional<long> pid;
    if (trap.sync().empty() && status == Success)
        for (long i = 0; i < count; ++i)
            if (const pid_t found = XResGetClientPid(&values[i]); found > 0) pid = found;
    if (values) XResClientIdsDestroy(count, values);
    return pid;
}

bool windowExists(::Display* display, ::Window window) {
    XWindowAttributes attributes{};
    x11::XErrorTrap trap(display);
    const int status = XGetWindowAttributes(display, window, &attributes);
    return trap.sync().empty() && status != 0;
}

// The window's process: the server's client pid, else what the window says (_NET_WM_PID).
std::optional<long> windowPid(::Display* display, ::Window window) {
    // The server finds a client by the bits of the id alone, so a window that is gone would
    // still name the client that made it.
    if (!windowExists(display, window)) return std::nullopt;
    if (const std::optional<long> pid = clientPid(display, window)) return pid;
    const std::vector<unsigned long> pid = longProperty(display, window, "_NET_WM_PID", XA_CARDINAL);
    if (pid.empty() || pid[0] == 0) return std::nullopt;
    return static_cast<long>(pid[0]);
}

}  // namespace

std::string programOfProcess(std::string_view exeTarget, const std::vector<std::string>& commandLine) {
    // The kernel marks an executable replaced or removed since the start (an update).
    constexpr std::string_view kDeleted = " (deleted)";
    if (exeTarget.ends_with(kDeleted)) exeTarget.remove_suffix(kDeleted.size());
    const std::string exe = programFromPath(exeTarget);
    if (steamWrapper(exe, commandLine)) {
        const auto last = std::find(commandLine.rbegin(), commandLine.rend(), "--");
        if (last != commandLine.rbegin() && last != commandLine.rend()) {
            const std::vector<std::string> game(last.base(), commandLine.end());
            return programOfProcess(game[0], game);
        }
    }
    // Proton is a Python script that runs Wine on its .exe argument: "python3 …/proton run game.exe".
    const bool proton = commandLine.size() > 1 && programFromPath(commandLine[1]) == "proton";
    const bool wine = proton || std::find(kWineLoaders.begin(), kWineLoaders.end(), exe) != kWineLoaders.end();
    if (!commandLine.empty() && endsWithExe(commandLine[0]) && (wine || windowsPath(commandLine[0])))
        return programFromPath(commandLine[0]);
    if (wine) {
        // Started as "wine64 game.exe" and not yet renamed by Wine: the first .exe argument.
        for (const std::string& argument : commandLine)
            if (endsWithExe(argument)) return programFromPath(argument);
    }
    if (!exe.empty()) return std::string(exe);
    return commandLine.empty() ? std::string() : programFromPath(commandLine[0]);
}

std::string processProgram(long pid) {
    if (pid <= 0) return {};
    const std::string folder = "/proc/" + std::to_string(pid);
    // Either may be unreadable (the process ended, or another user's): it then counts as empty.
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(folder + "/exe", error).string();
    const Result<std::string> read = readFile(folder + "/cmdline");
    const std::string& bytes = read.value;
    std::vector<std::string> commandLine;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        commandLine.emplace_back(bytes, start, end - start);
        start = end + 1;
    }
    return programOfProcess(target, commandLine);
}

std::string activeProgram(::Display* display) {
    const std::vector<unsigned long> active =
        longProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (active.empty() || active[0] == None) return {};
    const std::optional<long> pid = windowPid(display, static_cast<::Window>(active[0]));
    return pid ? processProgram(*pid) : std::string();
}

std::vector<std::string> clientPrograms(::Display* display) {
    const long self = static_cast<long>(getpid());
    std::vector<std::string> names;
    for (const unsigned long window : longProperty(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW)) {
        const std::optional<long> pid = windowPid(display, static_cast<::Window>(window));
        if (!pid || *pid == self) continue;
        std::string name = processProgram(*pid);
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace veltrane
