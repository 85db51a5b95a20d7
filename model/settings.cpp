#include "model/settings.h"

#include <algorithm>

#include "model/aim_keys.h"
#include "model/file_names.h"
#include "model/hotkey.h"
#include "model/utf8.h"

namespace veltrane {
namespace {

bool oneOf(const std::string& value, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* word) { return value == word; });
}

bool nameTaken(const std::vector<Profile>& profiles, const std::string& name) {
    return std::any_of(profiles.begin(), profiles.end(), [&](const Profile& p) { return p.Name == name; });
}

bool validHotkeys(const HotkeyTexts& texts) {
    std::vector<Hotkey> seen;
    for (std::size_t slot = 0; slot < texts.size(); ++slot) {
        if (texts[slot].empty() && !kActions[slot].factory) continue;
        const std::optional<Hotkey> combination = parseHotkey(texts[slot]);
        if (!combination || std::find(seen.begin(), seen.end(), *combination) != seen.end()) return false;
        seen.push_back(*combination);
    }
    return true;
}

}  // namespace

HotkeyTexts factoryHotkeyTexts(std::string_view system) {
    HotkeyTexts texts;
    for (std::size_t slot = 0; slot < kActions.size(); ++slot)
        if (const std::optional<Hotkey> factory = factoryHotkey(kActions[slot], system)) texts[slot] = hotkeyName(*factory);
    return texts;
}

Settings factorySettings(std::string_view system) {
    Settings settings;
    settings.Hotkeys = factoryHotkeyTexts(system);
    return settings;
}

bool validProgram(const std::string& program) {
    if (program.empty() || program == "." || program == ".." || utf16Length(program) > kMaxProgramUnits) return false;
    if (std::any_of(program.begin(), program.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return false;
    return program.find_first_of("\\/:*?\"<>|") == std::string::npos;
}

bool validRule(const GameRule& rule) {
    return validProgram(rule.Program) && !rule.Profile.empty() && rule.Profile.size() <= 4 * 40;
}

bool valid(const Settings& s) {
    if (s.Version != kSettingsVersion) return false;
    if (!validHotkeys(s.Hotkeys)) return false;
    if (!oneOf(s.Aim, {"", "hide", "show"}) || !oneOf(s.AimButton, {"right", "middle", "x1", "x2"})) return false;
    if (!oneOf(s.AimButtonMapping, {"logical", "physical"})) return false;
    if (!oneOf(s.AimDevice, {"mouse", "key", "pad"}) || !oneOf(s.AimPad, {"lt", "rt", "lb", "rb"})) return false;
    if (!aimKeyCode(s.AimKey) || s.AimThreshold < kMinAimThreshold || s.AimThreshold > kMaxAimThreshold) return false;
    if (s.Rules.size() > kMaxRules) return false;
    return std::all_of(s.Rules.begin(), s.Rules.end(), validRule);
}

std::optional<std::size_t> ruleProfile(const std::vector<GameRule>& rules, const std::string& program,
                                       const std::vector<Profile>& profiles) {
    for (const GameRule& rule : rules) {
        if (rule.Broken || !sameFileName(rule.Program, program)) continue;
        for (std::size_t i = 0; i < profiles.size(); ++i)
            if (profiles[i].Name == rule.Profile) return i;
    }
    return std::nullopt;
}

bool ruleBroken(const GameRule& rule, const std::vector<Profile>& profiles) {
    return rule.Broken || !nameTaken(profiles, rule.Profile);
}

bool renamesFit(const State& before, const State& after, const std::vector<ProfileRename>& renames) {
    for (std::size_t i = 0; i < renames.size(); ++i) {
        const ProfileRename& r = renames[i];
        if (r.From == r.To || !nameTaken(before.Profiles, r.From) || !nameTaken(after.Profiles, r.To)) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (renames[j].From == r.From || renames[j].To == r.To) return false;
    }
    return true;
}

bool addsDuplicateName(const State& before, const State& after) {
    auto count = [](const std::vector<Profile>& profiles, const std::string& name) {
        return std::count_if(profiles.begin(), profiles.end(), [&](const Profile& p) { return p.Name == name; });
    };
    return std::any_of(after.Profiles.begin(), after.Profiles.end(), [&](const Profile& p) {
        const auto now = count(after.Profiles, p.Name);
        return now > 1 && now > count(before.Profiles, p.Name);
    });
}

bool followRenames(const State& before, const State& after, const std::vector<ProfileRename>& renames,
                   std::vector<GameRule>& rules) {
    bool changed = false;
    for (GameRule& rule : rules) {
        if (rule.Broken) continue;
        // All renames apply at once, so a swap of two names moves each rule once.
        const auto rename = std::find_if(renames.begin(), renames.end(),
                                         [&](const ProfileRename& r) { return r.From == rule.Profile; });
        const bool was = nameTaken(before.Profiles, rule.Profile);
        const bool is = nameTaken(after.Profiles, rule.Profile);
        // A name that another profile was renamed onto belongs to that profile now: the one
        // the rule chose was deleted in the same write.
        const bool takenOver = std::any_of(renames.begin(), renames.end(),
                                           [&](const ProfileRename& r) { return r.To == rule.Profile; });
        if (rename != renames.end()) {
            rule.Profile = rename->To;
        } else if (was == is && !takenOver) {
            continue;  // still there, or still gone
        } else {
            rule.Broken = true;  // deleted, or its name taken by another profile
        }
        changed = true;
    }
    return changed;
}

}  // namespace veltrane
