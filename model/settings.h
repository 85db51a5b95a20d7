#pragma once
// The program's own settings beside the profiles: the player's hotkeys, hiding while aiming
// and the per-game profile rules. They live in settings.json, apart from profiles.json,
// whose form stays as it is. Plain values; the field order is also the JSON key order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/profile.h"

namespace veltrane {

// "While Program is in the foreground, show the profile named Profile."
struct GameRule {
    std::string Program;  // an executable's file name, such as "game.exe"
    std::string Profile;  // a profile's Name; a rule follows its profile through a rename
    bool operator==(const GameRule&) const = default;
};

struct Settings {
    std::int64_t Version = 1;
    std::string Toggle = "Ctrl+Alt+F8";  // show / hide
    std::string Beacon = "Ctrl+Alt+F9";  // five-second highlight
    std::string Aim;                     // "" (never hide), "hide" or "show" while the button is held
    std::string AimButton = "right";     // "right", "middle", "x1", "x2"
    std::vector<GameRule> Rules;
    bool operator==(const Settings&) const = default;
};

inline constexpr std::int64_t kSettingsVersion = 1;
inline constexpr std::size_t kMaxRules = 64;
inline constexpr std::size_t kMaxProgramBytes = 260;

// True when every field holds an accepted value: both hotkeys parse and differ, the aim
// words are known, at most 64 rules, each naming an "*.exe" file name and a profile name.
bool valid(const Settings& settings);

// An executable's file name without folders: not empty, at most 260 bytes, ends in ".exe"
// in any letter case, no \ / : * ? " < > |.
bool validProgram(const std::string& program);

// Letter-case-blind comparison of program names (ASCII letters; Windows compares file
// names without regard to case).
bool sameProgram(const std::string& a, const std::string& b);

// The index of the profile that the rules choose for the foreground program: the first rule
// for that program whose profile exists; its first profile of that name. None otherwise.
std::optional<std::size_t> ruleProfile(const std::vector<GameRule>& rules, const std::string& program,
                                       const std::vector<Profile>& profiles);

// A rule whose profile is gone: shown as broken and ignored.
bool ruleBroken(const GameRule& rule, const std::vector<Profile>& profiles);

// Carries the rules over a state change: a profile whose name changed at the same place in
// an equally long list was renamed, and its rules take the new name, unless another profile
// still carries the old one. Returns whether any rule changed.
bool followRenames(const State& before, const State& after, std::vector<GameRule>& rules);

}  // namespace veltrane
