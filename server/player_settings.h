#pragma once
// The player's settings as the running program holds them (settings.json, its revision, the
// warnings of the last hotkey registration, what the screen shows and why) and the few
// platform operations that the editor reaches through the service: the Run value of
// "start with Windows", the list of programs with visible windows and the hotkey move.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "model/error.h"
#include "model/hotkey_slots.h"
#include "model/settings.h"

namespace veltrane {

struct AutostartStatus {
    bool available = false;  // the platform has a Run value (Windows)
    bool on = false;         // the Run value starts this program
    std::string other;       // the program path of a Run value that starts another copy
    bool disabled = false;   // Windows skips the Run value: switched off in Task Manager
    bool elevatedAvailable = false;  // the platform can start the program with the highest rights at logon
    bool elevated = false;           // it does: a logon task starts this program elevated
};

// Provided by the shell; the defaults stand for a platform without them.
struct PlayerHost {
    std::function<AutostartStatus()> readAutostart = [] { return AutostartStatus{}; };
    std::function<Status(bool on)> writeAutostart = [](bool) -> Status {
        return Error{"на этой системе запуск вместе с Windows недоступен."};
    };
    // On: the program starts at logon with the highest rights (a logon task) instead of the
    // plain autostart; off: the plain autostart instead. Either way the other one goes.
    std::function<Status(bool elevated)> writeElevatedAutostart = [](bool) -> Status {
        return Error{"на этой системе запуск с правами администратора недоступен."};
    };
    std::function<std::vector<std::string>()> programs = [] { return std::vector<std::string>{}; };
    // Moves the hotkeys to `wanted` (moveHotkeys) on the thread that owns
    // them and reports the outcome; an error when that thread did not take the move up.
    // Called without App::mu. The default stands for a system where every combination is free.
    std::function<Result<HotkeyMove>(const HotkeySlots& wanted)> moveHotkeys =
        [](const HotkeySlots& wanted) { return Result<HotkeyMove>{{wanted, {}, {}}, {}}; };
    // The platform has the Xbox Game Bar output (Windows); the editor offers it only then.
    bool gameBar = true;
    // The system the program runs on ("Windows", "Linux"): the editor names it where the
    // player's switches differ between the two (start with the system and where it is switched off).
    std::string_view system = "Windows";
};

// Guarded by App::mu, except host and path, which start-up writes before the service runs,
// and `writing`.
struct PlayerSettings {
    Settings value;
    std::filesystem::path path;  // full path of settings.json
    std::int64_t revision = 0;   // raised by each accepted write, as the state's revision
    std::string fileWarning;     // why settings.json was not used; empty when it was
    std::string saveWarning;     // why the rules could not follow a state write; empty when they did
    std::string hotkeyWarning;   // the combinations the system refused at the last move
    HotkeyTexts hotkeys;  // what each action holds ("" for none), as hotkeyNames
    std::int64_t screenProfile = -1;  // the profile a game rule shows; -1 for the active one
    std::string screenProgram;        // the foreground program that matched the rule
    bool aimBlocked = false;  // an elevated game keeps the aiming button from this program; window thread
    PlayerHost host;
    // Taken by a settings write for its whole course, before App::mu and never by the window
    // thread, so that writes do not interleave while one waits for the hotkey move.
    std::mutex writing;
};

}  // namespace veltrane
