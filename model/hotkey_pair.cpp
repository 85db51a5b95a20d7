#include "model/hotkey_pair.h"

#include <algorithm>

namespace veltrane {

std::string HotkeyRegistry::refusalWarning(const std::vector<Hotkey>& refused) const { return refusedWarning(refused); }

namespace {

HotkeyMove moveOnly(HotkeyRegistry& registry, const HotkeyPair& held, const HotkeyPair& wanted) {
    HotkeyMove move{wanted, {}, {}};
    std::array<bool, 2> added{};
    for (std::size_t slot = 0; slot < held.size(); ++slot)
        if (held[slot] != wanted[slot] && held[slot]) registry.remove(slot);
    for (std::size_t slot = 0; slot < wanted.size(); ++slot) {
        if (held[slot] == wanted[slot] || !wanted[slot]) continue;
        // Every change is tried, so the warning names each combination the system refuses.
        added[slot] = registry.add(slot, *wanted[slot]);
        if (!added[slot]) move.refused.push_back(*wanted[slot]);
    }
    if (move.refused.empty()) return move;
    move.held = held;
    for (std::size_t slot = 0; slot < held.size(); ++slot)
        if (added[slot]) registry.remove(slot);
    for (std::size_t slot = 0; slot < held.size(); ++slot) {
        if (held[slot] == wanted[slot] || !held[slot]) continue;
        // Another program may have taken the previous combination in the moment it was free.
        if (!registry.add(slot, *held[slot])) {
            move.refused.push_back(*held[slot]);
            move.held[slot].reset();
        }
    }
    return move;
}

}  // namespace

HotkeyMove moveHotkeys(HotkeyRegistry& registry, const HotkeyPair& held, const HotkeyPair& wanted) {
    HotkeyMove move = moveOnly(registry, held, wanted);
    if (!move.refused.empty()) move.warning = registry.refusalWarning(move.refused);
    return move;
}

HotkeyMove bindStoredHotkeys(HotkeyRegistry& registry, const HotkeyPair& held, const HotkeyPair& stored) {
    HotkeyMove move = moveOnly(registry, held, stored);
    if (move.refused.empty()) return move;
    for (std::size_t slot = 0; slot < stored.size(); ++slot) {
        if (move.held[slot] || !stored[slot]) continue;
        HotkeyPair one = move.held;
        one[slot] = stored[slot];
        const HotkeyMove alone = moveOnly(registry, move.held, one);
        move.held = alone.held;
        for (const Hotkey& combination : alone.refused)
            if (std::find(move.refused.begin(), move.refused.end(), combination) == move.refused.end())
                move.refused.push_back(combination);
    }
    move.warning = registry.refusalWarning(move.refused);
    return move;
}

HotkeyPair settingsHotkeys(const Settings& settings) {
    return {parseHotkey(settings.Toggle).value_or(kDefaultToggle), parseHotkey(settings.Beacon).value_or(kDefaultBeacon)};
}

void keepHeldHotkeys(Settings& next, const Settings& stored, const HotkeyPair& held) {
    const HotkeyPair before = settingsHotkeys(stored);
    next.Toggle = hotkeyName(held[kToggleSlot].value_or(*before[kToggleSlot]));
    next.Beacon = hotkeyName(held[kBeaconSlot].value_or(*before[kBeaconSlot]));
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
