#pragma once
// The decisions behind the player's own settings that both programs make alike, apart from the
// platform calls that carry them out: hiding while aiming, the profile that a game rule puts on
// screen, the argument of a start with the system, and which hotkey id belongs to which action.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/actions.h"
#include "model/profile.h"

namespace veltrane {

struct Settings;

// How often the aiming button is sampled while aiming is on, and the active program looked at
// while game rules exist or aiming is on; the refresh tick that raises a covered overlay again
// and ends the highlight.
inline constexpr std::chrono::milliseconds kAimPollPeriod{8};
inline constexpr std::chrono::milliseconds kRulesPeriod{250};
inline constexpr std::chrono::milliseconds kTickPeriod{500};

// ProfileWhileHeld: the aiming profile (Settings.AimProfile) in place of the one on screen
// while the button is held.
enum class AimMode { Off, HideWhileHeld, ShowWhileHeld, ProfileWhileHeld };

// "hide", "show" and "profile" of Settings.Aim; anything else is Off.
AimMode aimMode(std::string_view word);

// Whether aiming lets the crosshair show while the button is (not) held.
bool aimAllows(AimMode mode, bool held);

// What the screen shows instead of the stored state: the rule's profile in place of the
// active one, the aiming profile in place of both while the button is held, and the crosshair
// hidden while aiming asks for it. Without an aiming profile (none chosen, or its profile gone)
// the profile on screen stays while the button is held. The stored state is never changed;
// this is a copy for one refresh.
State screenState(State stored, std::optional<std::size_t> ruleProfile, AimMode mode, bool held,
                  std::optional<std::size_t> aimProfile = std::nullopt);

// What the warning line says of aiming with Aim "profile": "" while the chosen profile can be
// shown (or another mode is on); otherwise why the everyday profile stays while it is held.
std::string aimProfileWarning(AimMode mode, const Settings& settings, const std::vector<Profile>& profiles);

// The program file name at the end of a full path ("C:\Games\game.exe" → "game.exe").
std::string programFromPath(std::string_view path);

// The names of programs with visible windows: duplicates (in any letter case) dropped,
// sorted without regard to letter case.
std::vector<std::string> programList(std::vector<std::string> names);

// The argument that a start with the system passes (the Run value on Windows, the autostart
// entry on Linux): started with it, the program opens no editor.
inline constexpr char kAutostartArgument[] = "--autostart";

// Whether the command line's arguments (the program's own name first) carry the argument.
bool startedByRun(const std::vector<std::string>& arguments);

// The action a start asks the running copy for ("--toggle", "--beacon": "--" and an action's
// word), for the desktop's own shortcuts; none for a start that asks for none. The first such
// argument counts.
std::optional<Action> commandLineAction(const std::vector<std::string>& arguments);

// Hotkey ids, whatever the combination the player chose: one for each action, its slot + 1
// (show/hide 1, the highlight 2), as a system that takes 0 for "no id" wants them.
int hotkeyId(std::size_t slot);
// The action of a hotkey id; none for an id no action has.
std::optional<Action> hotkeyAction(unsigned long long id);

}  // namespace veltrane
