#include "shell/hotkeys.h"

#include "shell/messages.h"
#include "shell/refresh_logic.h"

namespace veltrane {

std::vector<std::string> registerHotkeys(HWND window) {
    struct Hotkey { int id; UINT key; int functionNumber; };
    static constexpr Hotkey hotkeys[] = {{kHotkeyToggle, VK_F8, 8}, {kHotkeyBeacon, VK_F9, 9}};
    static_assert((MOD_ALT | MOD_CONTROL | MOD_NOREPEAT) == kHotkeyModifiers);
    std::vector<std::string> warnings;
    for (const Hotkey& hotkey : hotkeys)
        if (!RegisterHotKey(window, hotkey.id, kHotkeyModifiers, hotkey.key))
            warnings.push_back(hotkeyWarning(hotkey.functionNumber));
    return warnings;
}

void unregisterHotkeys(HWND window) {
    UnregisterHotKey(window, kHotkeyToggle);
    UnregisterHotKey(window, kHotkeyBeacon);
}

}  // namespace veltrane
