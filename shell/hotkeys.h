#pragma once
#include <windows.h>

#include "model/hotkey_pair.h"

namespace veltrane {

// The two global hotkeys (show/hide and highlight), registered without auto-repeat under
// their action's id with the combinations the player chose. Window thread only: a hotkey
// belongs to the thread that registered it.
class Hotkeys {
public:
    // Moves the actions to `wanted`, each on its own (moveHotkeys): at start, for a settings
    // write, and back to the stored pair after a write that stored nothing.
    HotkeyMove move(HWND window, const HotkeyPair& wanted);
    const HotkeyPair& held() const { return held_; }
    void unregisterAll(HWND window);

private:
    HotkeyPair held_;
};

}  // namespace veltrane
