#include "desktop/player_logic.h"

#include <algorithm>

#include "desktop/texts.h"
#include "model/file_names.h"
#include "model/hotkey_slots.h"
#include "model/settings.h"

namespace veltrane {

AimMode aimMode(std::string_view word) {
    if (word == "hide") return AimMode::HideWhileHeld;
    if (word == "show") return AimMode::ShowWhileHeld;
    if (word == "profile") return AimMode::ProfileWhileHeld;
    return AimMode::Off;
}

bool aimAllows(AimMode mode, bool held) {
    switch (mode) {
        case AimMode::HideWhileHeld: return !held;
        case AimMode::ShowWhileHeld: return held;
        case AimMode::ProfileWhileHeld: break;
        case AimMode::Off: break;
    }
    return true;
}

State screenState(State stored, std::optional<std::size_t> ruleProfile, AimMode mode, bool held,
                  std::optional<std::size_t> aimProfile) {
    if (mode != AimMode::ProfileWhileHeld || !held) aimProfile.reset();
    for (const std::optional<std::size_t>& chosen : {ruleProfile, aimProfile})
        if (chosen && *chosen < stored.Profiles.size()) stored.Active = static_cast<std::int64_t>(*chosen);
    stored.Visible = stored.Visible && aimAllows(mode, held);
    return stored;
}

std::string aimProfileWarning(AimMode mode, const Settings& settings, const std::vector<Profile>& profiles) {
    if (mode != AimMode::ProfileWhileHeld || aimProfile(settings, profiles)) return {};
    if (settings.AimProfile.empty()) return texts::kAimProfileNone;
    std::string text = texts::kAimProfileGone;
    return text.replace(text.find("%s"), 2, settings.AimProfile);
}

std::string programFromPath(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::vector<std::string> programList(std::vector<std::string> names) {
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return compareFileNames(a, b) < 0; });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string& a, const std::string& b) { return sameFileName(a, b); }),
                names.end());
    return names;
}

bool startedByRun(const std::vector<std::string>& arguments) {
    return std::find(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(), kAutostartArgument) !=
           arguments.end();
}

std::optional<Action> commandLineAction(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!argument.starts_with("--")) continue;
        if (const std::optional<Action> action = actionNamed(argument.substr(2))) return action;
    }
    return std::nullopt;
}

int hotkeyId(std::size_t slot) { return static_cast<int>(slot) + 1; }

std::optional<Action> hotkeyAction(unsigned long long id) {
    if (id == 0 || id > kActionCount) return std::nullopt;
    return slotAction(static_cast<std::size_t>(id - 1));
}

}  // namespace veltrane
