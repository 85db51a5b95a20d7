#include "model/hotkey_pair.h"

namespace veltrane {

std::string HotkeyRegistry::refusalWarning(const std::vector<Hotkey>& refused) const { return refusedWarning(refused); }

namespace {

bool heldByAnother(const HotkeyPair& pair, std::size_t slot, const Hotkey& combination) {
    for (std::size_t other = 0; other < pair.size(); ++other)
        if (other != slot && pair[other] == combination) return true;
    return false;
}

}  // namespace

HotkeyMove moveHotkeys(HotkeyRegistry& registry, const HotkeyPair& held, const HotkeyPair& wanted) {
    HotkeyMove move{held, {}, {}};
    for (std::size_t slot = 0; slot < held.size(); ++slot)
        if (held[slot] != wanted[slot] && held[slot]) {
            registry.remove(slot);
            move.held[slot].reset();
        }
    std::vector<std::size_t> refusedSlots;
    for (std::size_t slot = 0; slot < wanted.size(); ++slot) {
        if (held[slot] == wanted[slot] || !wanted[slot]) continue;
        if (registry.add(slot, *wanted[slot])) {
            move.held[slot] = wanted[slot];
        } else {
            move.refused.push_back(*wanted[slot]);
            refusedSlots.push_back(slot);
        }
    }
    for (const std::size_t slot : refusedSlots) {
        const std::optional<Hotkey>& previous = held[slot];
        if (!previous || heldByAnother(move.held, slot, *previous)) continue;
        // Another program may have taken the previous combination in the moment it was free.
        if (registry.add(slot, *previous))
            move.held[slot] = previous;
        else
            move.refused.push_back(*previous);
    }
    if (!move.refused.empty()) move.warning = registry.refusalWarning(move.refused);
    return move;
}

HotkeyPair settingsHotkeys(const Settings& settings) {
    return {parseHotkey(settings.Toggle).value_or(kDefaultToggle), parseHotkey(settings.Beacon).value_or(kDefaultBeacon)};
}

void keepHeldHotkeys(Settings& next, const Settings& stored, const HotkeyPair& held) {
    const HotkeyPair wanted = settingsHotkeys(next);
    const HotkeyPair before = settingsHotkeys(stored);
    std::array<std::string*, 2> texts{&next.Toggle, &next.Beacon};
    for (std::size_t slot = 0; slot < held.size(); ++slot) {
        const Hotkey& kept = held[slot]                                     ? *held[slot]
                             : !heldByAnother(held, slot, *wanted[slot]) ? *wanted[slot]
                                                                         : *before[slot];
        *texts[slot] = hotkeyName(kept);
    }
}

std::string combinationTakenWarning(std::string_view combination) {
    return std::string(combination) + " занята. Используйте кнопку редактора.";
}

std::string refusedWarning(const std::vector<Hotkey>& refused) {
    std::string text;
    for (const Hotkey& combination : refused) {
        if (!text.empty()) text += ' ';
        text += combinationTakenWarning(hotkeyName(combination));
    }
    return text;
}

std::array<std::string, 2> hotkeyNames(const HotkeyPair& pair) {
    std::array<std::string, 2> names;
    for (std::size_t slot = 0; slot < pair.size(); ++slot)
        if (pair[slot]) names[slot] = hotkeyName(*pair[slot]);
    return names;
}

}  // namespace veltrane
