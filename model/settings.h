#pragma once
// The program's own settings beside the profiles: the player's hotkeys, hiding while aiming
// and the per-game profile rules. They live in settings.json, apart from profiles.json,
// whose form stays as it is. Plain values; the field order is also the JSON key order.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/actions.h"
#include "model/kept_fields.h"
#include "model/profile.h"
#include "model/profile_limits.h"

namespace veltrane {

// "While Program is in the foreground, show the profile named Profile."
struct GameRule {
    std::string Program;  // an executable's file name, such as "game.exe" or "cs2"
    std::string Profile;  // a profile's Name; a rule follows its profile through a rename
    // Set when the rule's profile was deleted, or when a later profile took that name: the
    // rule then stays broken rather than pointing at a profile the player never chose.
    bool Broken = false;
    KeptFields Kept;  // a newer version's members of the rule
    bool operator==(const GameRule&) const = default;
};

// The combinations as settings.json holds them, one per action of the table (its `key`);
// "" where an action without a factory combination holds none.
using HotkeyTexts = std::array<std::string, kActionCount>;

// The factory combinations' texts on a system ("Windows": "Ctrl+Alt+F8", "Ctrl+Alt+F9", "" for
// none; "Linux": "Ctrl+Shift+F8", "Ctrl+Shift+F9", "").
HotkeyTexts factoryHotkeyTexts(std::string_view system);

struct Settings {
    std::int64_t Version = 1;
    // Each action's combination, by slot; Windows' factory ones (factorySettings: another system's).
    HotkeyTexts Hotkeys = factoryHotkeyTexts("Windows");
    // "" (never hide), "hide" or "show" while the button is held, or "profile": AimProfile
    // in place of the profile on screen while it is held.
    std::string Aim;
    std::string AimButton = "right";     // "right", "middle", "x1", "x2"
    // "logical": the button as the system's left-handed swap makes it (a swapped mouse's
    // "right" is its left-hand key); "physical": the key itself, as games that read raw input
    // see it. Files without it read as "logical", as before; written only when "physical".
    std::string AimButtonMapping = "logical";
    // The profile that Aim "profile" shows, by its Name, like a game rule's: it follows its
    // profile through a rename and is marked broken when that profile is deleted or its name
    // is taken by another (the everyday profile then stays while the button is held). Both are
    // written only when set, so the file keeps the form older versions read.
    std::string AimProfile;
    bool AimProfileBroken = false;
    // The aiming input's device and its choices. Files without them read as the mouse button,
    // as before; each is written only when it differs from its default, so such a file keeps
    // its form.
    std::string AimDevice = "mouse";     // "mouse" (AimButton), "key" (AimKey), "pad" (AimPad)
    std::string AimKey = "Shift";        // a name of aimKeys() (model/aim_keys.h)
    std::string AimPad = "lt";           // the controller's "lt"/"rt" trigger or "lb"/"rb" bumper
    std::int64_t AimThreshold = 20;      // % of a trigger's travel past which it counts as held
    std::vector<GameRule> Rules;
    KeptFields Kept;  // a newer version's members, written back after the known ones
    bool operator==(const Settings&) const = default;
};

// The settings of a fresh start on a system (PlayerHost::system).
Settings factorySettings(std::string_view system);

inline constexpr std::int64_t kSettingsVersion = 1;
inline constexpr std::size_t kMaxRules = 64;
// AimThreshold's bounds: a worn trigger may never reach its end, and one at rest may not sit
// exactly at its start.
inline constexpr std::int64_t kMinAimThreshold = 5;
inline constexpr std::int64_t kMaxAimThreshold = 95;
// A program's file name in UTF-16 units, as Windows counts it (MAX_PATH); the editor gets it
// from the program.
inline constexpr std::size_t kMaxProgramUnits = 260;
// A profile's name as a rule or the aiming choice holds it: 40 characters of up to four bytes.
inline constexpr std::size_t kMaxProfileNameBytes = 4 * kMaxNameLength;

// An action's combination text.
inline std::string& hotkeyText(Settings& settings, Action action) { return settings.Hotkeys[actionSlot(action)]; }
inline const std::string& hotkeyText(const Settings& settings, Action action) {
    return settings.Hotkeys[actionSlot(action)];
}

// True when every field holds an accepted value: every hotkey parses (or is "" where its action
// has no factory combination) and no two are the same, the aim
// words and the aiming key are known, the threshold within its bounds, at most 64 rules, each valid (validRule).
bool valid(const Settings& settings);

// An executable's file name without folders, as either system names one ("game.exe" on
// Windows, "cs2" on Linux: one file serves both, and a rule of the other system's never
// matches): not empty, not "." or "..", at most 260 UTF-16 units, no control character and
// none of \ / : * ? " < > |.
bool validProgram(const std::string& program);

// A rule that names a valid program and a profile name of 1 to 160 bytes.
bool validRule(const GameRule& rule);

// The index of the profile that the rules choose for the foreground program: the first rule
// for that program that is not broken and whose profile exists; its first profile of that
// name. None otherwise: a broken rule never shows the profile that later took its name.
std::optional<std::size_t> ruleProfile(const std::vector<GameRule>& rules, const std::string& program,
                                       const std::vector<Profile>& profiles);

// A newer version's fields of `stored` that a write lacks, carried into it: those of the settings,
// and those of each rule that the write holds with the same program and profile. A client that
// knows nothing of them (an older page, a script) drops none of them.
void carryKept(Settings& next, const Settings& stored);

// The index of the profile that Aim "profile" shows: the first of AimProfile's name, unless the
// choice is broken or empty. None otherwise.
std::optional<std::size_t> aimProfile(const Settings& settings, const std::vector<Profile>& profiles);

// A rule whose profile is gone, or was marked broken: shown as broken and ignored.
bool ruleBroken(const GameRule& rule, const std::vector<Profile>& profiles);

// Whether the renames a state write states fit it: each names a profile of before and one of
// after, no name twice on either side.
bool renamesFit(const State& before, const State& after, const std::vector<ProfileRename>& renames);

// Whether after gives some name to more profiles than before did (at least one): names are
// unique from now on, while files that already hold duplicates still load and save.
bool addsDuplicateName(const State& before, const State& after);

// Carries one choice of a profile by name (a rule's, the aiming profile) over a state write,
// by followRenames' rule. Returns whether it changed.
bool followRename(const State& before, const State& after, const std::vector<ProfileRename>& renames,
                  std::string& profile, bool& broken);

// Carries the rules over a state write. A rule follows its profile only through a rename the
// editor stated; a rule whose profile was deleted, or whose dead name a new profile took, is
// marked broken instead. Nothing is inferred from positions. Returns whether any rule changed.
bool followRenames(const State& before, const State& after, const std::vector<ProfileRename>& renames,
                   std::vector<GameRule>& rules);
// The rules and the aiming profile together, as a state write carries the settings.
bool followRenames(const State& before, const State& after, const std::vector<ProfileRename>& renames,
                   Settings& settings);

}  // namespace veltrane
