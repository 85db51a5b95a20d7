#pragma once
#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "model/hotkey.h"
#include "shell/player_logic.h"

namespace veltrane {

// The two global hotkeys (show/hide and highlight), registered without auto-repeat with the
// combinations the player chose. A new combination is registered under the action's second
// id before the previous one is let go, so a combination that another program holds leaves
// the previous one working.
class Hotkeys {
public:
    // Registers the action's combination unless it already holds it. Returns the warning
    // naming the combination when another program holds it; empty on success.
    std::string bind(HWND window, HotkeyAction action, const Hotkey& combination);
    void unregisterAll(HWND window);

private:
    struct Slot {
        int id = 0;  // 0 while nothing is registered
        std::optional<Hotkey> held;
    };
    std::array<Slot, 2> slots_;  // toggle, beacon
};

}  // namespace veltrane
