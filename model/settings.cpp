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
    return validProgram(rule.Program) && !rule.Profile.empty() && rule.Profile.size() <= kMaxProfileNameBytes;
}

bool valid(const Settings& s) {
    if (s.Version != kSettingsVersion) return false;
    if (!validHotkeys(s.Hotkeys)) return false;
    if (!oneOf(s.Aim, {"", "hide", "show", "profile"}) || !oneOf(s.AimButton, {"right", "middle", "x1", "x2"})) return false;
    if (!oneOf(s.AimButtonMapping, {"logical", "physical"})) return false;
    if (s.AimProfile.size() > kMaxProfileNameBytes) return false;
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

void carryKept(Settings& next, const Settings& stored) {
    carryKept(next.Kept, stored.Kept);
    for (GameRule& rule : next.Rules) {
        const auto same = std::find_if(stored.Rules.begin(), stored.Rules.end(), [&](const GameRule& r) {
            return r.Program == rule.Program && r.Profile == rule.Profile;
        });
        if (same != stored.Rules.end()) carryKept(rule.Kept, same->Kept);
    }
}

std::optional<std::size_t> aimProfile(const Settings& settings, const std::vector<Profile>& profiles) {
    if (settings.AimProfileBroken || settings.AimProfile.empty()) return std::nullopt;
    for (std::size_t i = 0; i < profiles.size(); ++i)
        if (profiles[i].Name == settings.AimProfile) return i;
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

bool followRename(const State& before, const State& after, const std::vector<ProfileRename>& renames,
                  std::string& profile, bool& broken) {
    if (broken || profile.empty()) return false;
    // All renames apply at once, so a swap of two names moves each choice once.
    const auto rename =
        std::find_if(renames.begin(), renames.end(), [&](const ProfileRename& r) { return r.From == profile; });
    const bool was = nameTaken(before.Profiles, profile);
    const bool is = nameTaken(after.Profiles, profile);
    // A name that another profile was renamed onto belongs to that profile now: the one
    // the choice named was deleted in the same write.
    const bool takenOver =
        std::any_of(renames.begin(), renames.end(), [&](const ProfileRename& r) { return r.To == profile; });
    if (rename != renames.end()) {
        profile = rename->To;
    } else if (was == is && !takenOver) {
        return false;  // still there, or still gone
    } else {
        broken = true;  // deleted, or its name taken by another profile
    }
    return true;
}

bool followRenames(const State& before, const State& after, const std::vector<ProfileRename>& renames,
                   std::vector<GameRule>& rules) {
    bool changed = false;
    for (GameRule& rule : rules) changed = followRename(before, after, renames, rule.Profile, rule.Broken) || changed;
    return changed;
}

bool followRenames(const State& before, const State& after, const std::vector<ProfileRename>& renames,
                   Settings& settings) {
    const bool rules = followRenames(before, after, renames, settings.Rules);
    return followRename(before, after, renames, settings.AimProfile, settings.AimProfileBroken) || rules;
}

}  // namespace veltrane
