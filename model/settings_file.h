#pragma once
// settings.json beside profiles.json: read once at start-up, rewritten whole after every
// accepted change, atomically like the state file. Unlike the state file, a file that
// cannot be used never stops the program: the defaults apply and the file stays as it is.
#include <filesystem>
#include <optional>
#include <string>

#include "model/error.h"
#include "model/settings.h"

namespace veltrane {

struct SettingsRead {
    Settings settings;    // the file's settings, or the defaults
    std::string warning;  // why the defaults are used although a file exists; empty otherwise
};

// A missing file gives the defaults silently; a damaged, newer or unreadable one gives the
// defaults and a Russian warning that names the path.
SettingsRead readSettings(const std::filesystem::path& path);

// Writes through a "settings-*.tmp" file in the same folder, flushed, then renamed over
// path in one step. The previous file is untouched after any failure.
Status saveSettings(const std::filesystem::path& path, const Settings& settings);

// The JSON form: one line, keys in field order, followed by nothing.
void writeSettings(std::string& out, const Settings& settings);
std::string settingsJSON(const Settings& settings);

// Lenient reading: unknown keys ignored, key names matched without regard to letter case,
// absent keys keep their default.
Result<Settings> parseSettings(std::string_view text);

// The body of a settings write: {"Settings": ..., "Revision": ...}.
struct SettingsWrite {
    Settings settings;
    std::int64_t revision = 0;
};
Result<SettingsWrite> parseSettingsWrite(std::string_view text);

}  // namespace veltrane

namespace veltrane {

// The body of a "start with Windows" switch: {"On": true}, with "Elevated" for the logon task.
struct AutostartWrite {
    bool on = false;
    std::optional<bool> elevated;  // given: with the highest rights at logon, or the plain start
};
Result<AutostartWrite> parseAutostartWrite(std::string_view text);

}  // namespace veltrane
