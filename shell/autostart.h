#pragma once
// "Start with Windows": by default the per-user Run value named Veltrane and Windows' own
// switch for it (no administrator rights needed); where the player asks for the highest
// rights, the logon task of shell/logon_task.h instead. What is read and written:
//   HKCU\Software\Microsoft\Windows\CurrentVersion\Run, value "Veltrane", REG_SZ:
//     "<full path of Veltrane.exe>" --autostart      (the path in double quotes, one space)
//   HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run,
//     value "Veltrane", REG_BINARY, 12 bytes, written by Task Manager and Settings › Apps ›
//     Startup: first byte odd (03, 07) = disabled, even (02, 06) = enabled; bytes 4–11 the
//     FILETIME of the disabling. An odd first byte makes the switch read off.
//   Switching on writes the Run value and, if the StartupApproved value is disabled, rewrites
//   it as 02 (or 06) followed by eleven zero bytes. Switching off deletes both values.
// The decisions and their sources: shell/startup_approved.h, shell/logon_task.h.
#include <string>
#include <vector>

#include "model/error.h"
#include "server/player_settings.h"

namespace veltrane {

// Whether the Run value starts this program file (and Windows has not switched it off), or
// names another copy.
AutostartStatus readAutostart();

// On: the Run value starts this program file with the autostart argument, and Windows' switch
// is set back to enabled. Off: both values are removed (missing values are no error).
// Off also deletes the logon task, when there is one (Windows asks for consent).
Status writeAutostart(bool on);

// On: the logon task starts this program with the highest rights (registered after the
// player's consent) and the Run value goes; off: the Run value starts it and the task goes.
Status writeElevatedAutostart(bool elevated);

// The command line's arguments as UTF-8, the program's own name first.
std::vector<std::string> commandLineArguments();

}  // namespace veltrane
