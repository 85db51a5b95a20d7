#include "model/hotkey_slots.h"

#include <algorithm>

namespace veltrane {

std::string HotkeyRegistry::refusalWarning(const std::vector<Hotkey>& refused) const { return refusedWarning(refused); }

namespace {

bool heldByAnother(const HotkeySlots& pair, std::size_t slot, const Hotkey& combination) {
    for (std::size_t other = 0; other < pair.size(); ++other)
        if (other != slot && pair[other] == combination) return true;
    return false;
}

}  // namespace

HotkeyMove moveHotkeys(HotkeyRegistry& registry, const HotkeySlots& held, const HotkeySlots& wanted) {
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

HotkeySlots settingsHotkeys(const Settings& settings) {
    HotkeySlots slots;
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        const std::optional<Hotkey> read = parseHotkey(settings.Hotkeys[slot]);
        slots[slot] = read ? read : kActions[slot].factory;
    }
    return slots;
}

void keepHeldHotkeys(Settings& next, const Settings& stored, const HotkeySlots& held, std::string_view system) {
    const HotkeySlots wanted = settingsHotkeys(next);
    const HotkeySlots before = settingsHotkeys(stored);
    HotkeySlots kept = held;
    for (std::size_t slot = 0; slot < kept.size(); ++slot) {
        if (kept[slot] || !wanted[slot]) continue;  // holds, or the write asks for none
        for (const std::optional<Hotkey>& choice : {wanted[slot], before[slot], factoryHotkey(kActions[slot], system)})
            if (choice && !heldByAnother(kept, slot, *choice)) {
                kept[slot] = choice;
                break;
            }
    }
    next.Hotkeys = hotkeyNames(kept);
}

std::string combinationTakenWarning(std::string_view combination) {
    return std::string(combination) + " занята. Используйте кнопку редактора.";
}

std::string refusedWarning(const std::vector<Hotkey>& refused) {
    std::string text;
    for (const Hotkey& combination : refused) {
        if (!text.empty()) text += '\n';
        text += combinationTakenWarning(hotkeyName(combination));
    }
    return text;
}

std::string oneLine(std::string_view warning) {
    std::string line(warning);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

HotkeyTexts hotkeyNames(const HotkeySlots& slots) {
    HotkeyTexts names;
    for (std::size_t slot = 0; slot < slots.size(); ++slot)
        if (slots[slot]) names[slot] = hotkeyName(*slots[slot]);
    return names;
}

}  // namespace veltrane
