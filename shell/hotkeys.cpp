#include "shell/hotkeys.h"

namespace veltrane {

std::string Hotkeys::bind(HWND window, HotkeyAction action, const Hotkey& combination) {
    Slot& slot = slots_[action == HotkeyAction::Toggle ? 0 : 1];
    if (slot.held == combination) return {};
    const int id = nextHotkeyId(action, slot.id);
    if (!RegisterHotKey(window, id, combination.modifiers | MOD_NOREPEAT, combination.key))
        return combinationTakenWarning(hotkeyName(combination));
    if (slot.id != 0) UnregisterHotKey(window, slot.id);
    slot = {id, combination};
    return {};
}

void Hotkeys::unregisterAll(HWND window) {
    for (Slot& slot : slots_) {
        if (slot.id != 0) UnregisterHotKey(window, slot.id);
        slot = {};
    }
}

}  // namespace veltrane
