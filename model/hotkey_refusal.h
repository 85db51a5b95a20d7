#pragma once
// Combinations that are valid but make poor global hotkeys: those the system keeps for itself
// (a hotkey there never reaches the program, or locks the session; on Linux also the console
// switches Ctrl+Alt+F1…F12), a lone Shift with a letter or digit (it would swallow typed
// capitals), and the editing shortcuts every program shares. The program refuses them when
// the editor stores a combination, and the editor gets this same list, so the rule and its
// words live here alone. The words follow the system (PlayerHost::system): Windows names its
// Win key, Linux desktops call it Super.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/hotkey.h"

namespace veltrane {

// Why the combination cannot be a global hotkey on `system`, in Russian; empty when it can.
std::string hotkeyRefusal(const Hotkey& hotkey, std::string_view system);

// Every combination refused on `system` with its reason, by its canonical name.
std::vector<std::pair<std::string, std::string>> refusedHotkeys(std::string_view system);

// "Ctrl + Alt + F8" as a sentence names a combination on `system` ("Super + L" on Linux).
std::string shownHotkey(const Hotkey& hotkey, std::string_view system);

}  // namespace veltrane
