#pragma once
// The keys a player can aim with: a held key is read as a state, never as part of a
// combination, so the modifiers count on their own (Shift, Ctrl and Alt, either side of the
// keyboard) beside every key a hotkey can end with.
#include <optional>
#include <string_view>
#include <vector>

#include "model/hotkey.h"

namespace veltrane {

// Every aiming key with its virtual-key code, its settings.json name and the browser's code
// (a modifier has one entry per side, both with the same name and code); the editor's key
// capture receives this table.
const std::vector<HotkeyKey>& aimKeys();

// The virtual-key code of an aiming key's name, in any letter case; none for another name.
std::optional<unsigned> aimKeyCode(std::string_view name);

// The canonical name of an aiming key's code ("Shift" for 0x10); "" for a code that is none.
std::string_view aimKeyName(unsigned vk);

// Virtual-key codes of the modifiers as GetAsyncKeyState takes them for either side.
inline constexpr unsigned kVkShift = 0x10;
inline constexpr unsigned kVkCtrl = 0x11;
inline constexpr unsigned kVkAlt = 0x12;
inline constexpr unsigned kVkCapsLock = 0x14;

}  // namespace veltrane
