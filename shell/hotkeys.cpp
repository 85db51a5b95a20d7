#include "shell/hotkeys.h"

#include "desktop/player_logic.h"

namespace veltrane {

bool SystemHotkeys::add(std::size_t slot, const Hotkey& combination) {
    return RegisterHotKey(window_, hotkeyId(slot), combination.modifiers | MOD_NOREPEAT, combination.key) != 0;
}

void SystemHotkeys::remove(std::size_t slot) { UnregisterHotKey(window_, hotkeyId(slot)); }

}  // namespace veltrane
