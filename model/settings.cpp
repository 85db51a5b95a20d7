#include "model/settings.h"

#include <algorithm>

#include "model/hotkey.h"

namespace veltrane {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool oneOf(const std::string& value, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* word) { return value == word; });
}

bool nameTaken(const std::vector<Profile>& profiles, const std::string& name) {
    return std::any_of(profiles.begin(), profiles.end(), [&](const Profile& p) { return p.Name == name; });
}

}  // namespace

bool sameProgram(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

bool validProgram(const std::string& program) {
    if (program.size() <= 4 || program.size() > kMaxProgramBytes) return false;
    if (program.find_first_of("\\/:*?\"<>|") != std::string::npos) return false;
    return sameProgram(program.substr(program.size() - 4), ".exe");
}

bool valid(const Settings& s) {
    if (s.Version != kSettingsVersion) return false;
    const auto toggle = parseHotkey(s.Toggle);
    const auto beacon = parseHotkey(s.Beacon);
    if (!toggle || !beacon || *toggle == *beacon) return false;
    if (!oneOf(s.Aim, {"", "hide", "show"}) || !oneOf(s.AimButton, {"right", "middle", "x1", "x2"})) return false;
    if (s.Rules.size() > kMaxRules) return false;
    return std::all_of(s.Rules.begin(), s.Rules.end(), [](const GameRule& rule) {
        return validProgram(rule.Program) && !rule.Profile.empty() && rule.Profile.size() <= 4 * 40;
    });
}

std::optional<std::size_t> ruleProfile(const std::vector<GameRule>& rules, const std::string& program,
                                       const std::vector<Profile>& profiles) {
    for (const GameRule& rule : rules) {
        if (!sameProgram(rule.Program, program)) continue;
        for (std::size_t i = 0; i < profiles.size(); ++i)
            if (profiles[i].Name == rule.Profile) return i;
    }
    return std::nullopt;
}

bool ruleBroken(const GameRule& rule, const std::vector<Profile>& profiles) {
    return !nameTaken(profiles, rule.Profile);
}

bool followRenames(const State& before, const State& after, std::vector<GameRule>& rules) {
    if (before.Profiles.size() != after.Profiles.size()) return false;
    bool changed = false;
    for (GameRule& rule : rules) {
        if (nameTaken(after.Profiles, rule.Profile)) continue;
        for (std::size_t i = 0; i < before.Profiles.size(); ++i) {
            if (before.Profiles[i].Name != rule.Profile) continue;
            rule.Profile = after.Profiles[i].Name;
            changed = true;
            break;
        }
    }
    return changed;
}

}  // namespace veltrane
