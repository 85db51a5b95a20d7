#include "model/aim_keys.h"

#include "model/letter_case.h"

namespace veltrane {

const std::vector<HotkeyKey>& aimKeys() {
    static const std::vector<HotkeyKey> keys = [] {
        std::vector<HotkeyKey> out{
            {kVkShift, "Shift", "ShiftLeft"}, {kVkShift, "Shift", "ShiftRight"},
            {kVkCtrl, "Ctrl", "ControlLeft"}, {kVkCtrl, "Ctrl", "ControlRight"},
            {kVkAlt, "Alt", "AltLeft"},       {kVkAlt, "Alt", "AltRight"},
            {kVkCapsLock, "CapsLock", "CapsLock"},
        };
        const std::vector<HotkeyKey>& hotkeys = hotkeyKeys();
        out.insert(out.end(), hotkeys.begin(), hotkeys.end());
        return out;
    }();
    return keys;
}

std::optional<unsigned> aimKeyCode(std::string_view name) {
    for (const HotkeyKey& key : aimKeys())
        if (sameWord(key.name, name)) return key.vk;
    return std::nullopt;
}

std::string_view aimKeyName(unsigned vk) {
    for (const HotkeyKey& key : aimKeys())
        if (key.vk == vk) return key.name;
    return {};
}

}  // namespace veltrane
