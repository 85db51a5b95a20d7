#pragma once
// "Start with the desktop": the XDG autostart entry ~/.config/autostart/veltrane.desktop
// ($XDG_CONFIG_HOME in place of ~/.config when set to an absolute path), the Desktop Entry
// file a desktop session starts at log-in. What is written:
//   [Desktop Entry]
//   Type=Application
//   Name=Veltrane
//   Comment=Прицел поверх игр
//   Exec="<program path, escaped>" --autostart
//   Terminal=false
// A desktop's own settings switch an entry off without deleting it: KDE writes Hidden=true,
// GNOME's session properties X-GNOME-Autostart-enabled=false. Either reads as off and
// disabled, as Task Manager's switch does on Windows; switching on rewrites the whole file
// without them, switching off deletes it. For PlayerHost:
//   host.readAutostart  = [=] { return readAutostartEntry(entry, exe); };
//   host.writeAutostart = [=](bool on) { return writeAutostartEntry(entry, exe, on); };
// with entry from autostartEntryPath() and exe the target of /proc/self/exe.
#include <filesystem>
#include <string>
#include <string_view>

#include "model/error.h"
#include "server/player_settings.h"

namespace veltrane {

// The entry's path from $XDG_CONFIG_HOME and $HOME as given (null or empty when unset).
[[nodiscard]] Result<std::filesystem::path> autostartEntryPath(const char* configHome, const char* home);
// The same from this process's environment.
[[nodiscard]] Result<std::filesystem::path> autostartEntryPath();

// The Exec value that starts exePath with the autostart argument: the path in double quotes
// with ", `, $ and \ escaped and % doubled, then the file's own escapes (\\, \n, \t, \r).
std::string autostartExec(std::string_view exePath);

// The program path an Exec value starts (its first argument, quotes and escapes undone).
std::string execProgram(std::string_view exec);

// The whole entry for exePath.
std::string autostartEntryText(std::string_view exePath);

// What the switch shows: available always; on when the entry starts exePath and is not switched
// off; `other` the program of an entry that starts another one; disabled when switched off.
// A missing or unreadable entry reads as off.
AutostartStatus readAutostartEntry(const std::filesystem::path& entry, std::string_view exePath);

// On: writes the entry for exePath in one step (a temporary file renamed over it), creating
// the folder when missing. Off: deletes the entry; a missing one is no error.
[[nodiscard]] Status writeAutostartEntry(const std::filesystem::path& entry, std::string_view exePath, bool on);

}  // namespace veltrane
