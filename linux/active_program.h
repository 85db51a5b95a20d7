#pragma once
// The program behind the active window, for the game rules, read on the refresh tick (no
// events to select): the window manager names the active window in _NET_ACTIVE_WINDOW on the
// root and the owning process in the window's _NET_WM_PID; the process's executable is
// /proc/<pid>/exe. A Windows game under Wine or Proton runs as a Wine loader whose command
// line Wine rewrites to the game's Windows path, so its program is the .exe name there, and
// one rule "game.exe" matches on both systems. Call from the thread that owns the display:
//   std::string program = activeProgram(display);   // "" when nothing can be told
// Without a window manager nothing is active (""). A pid is that of the client's own PID
// namespace: a program in a sandbox of its own (Flatpak) may name another process or none.
#include <string>
#include <string_view>
#include <vector>

#include "x_display.h"

namespace veltrane {

// The program name of a process from the target of /proc/<pid>/exe and its command line
// (argv split at the NULs): the executable's file name; for a Wine loader (wine, wine64,
// wine-preloader, wine64-preloader) or a command line whose first word is a Windows path to
// an .exe, the file name of that .exe, letter case as given. Empty when both are empty.
std::string programOfProcess(std::string_view exeTarget, const std::vector<std::string>& commandLine);

// The program of a process by its id, read from /proc; empty when the process is gone or
// belongs to another user whose /proc entries this one may not read.
std::string processProgram(long pid);

// The program of the window that _NET_ACTIVE_WINDOW names; empty when unknown.
std::string activeProgram(::Display* display);

// The programs of the windows the window manager lists in _NET_CLIENT_LIST, other than this
// process, in the list's order and with repeats: programList() sorts them and keeps each once
// for the editor's list of programs to choose a rule's from.
std::vector<std::string> clientPrograms(::Display* display);

}  // namespace veltrane
