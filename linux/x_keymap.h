#pragma once
// What the server's keymap (XKB) says about a combination's key: which key code it has, and
// whether the server keeps the key under given modifiers for itself. Used by XHotkeyRegistry;
// read once per grab, so a keymap changed since is read afresh.
#include <X11/X.h>

#include <cstdint>
#include <vector>

#include "x_display.h"

namespace veltrane {

// The key code of a virtual-key code's key; 0 when the keyboard has none. F13-F24 are found by
// their XKB key names (FK13...) where no key carries the F13... KeySym: the usual Linux keymaps
// give those keys launcher KeySyms (XF86Tools...).
KeyCode keyCodeOf(::Display* display, unsigned vk);

// The key codes of an aiming key (model/aim_keys.h): both sides' keys of a modifier (Shift_L
// and Shift_R…), else keyCodeOf's one; empty when the keyboard has none.
std::vector<std::uint8_t> aimKeyCodes(::Display* display, unsigned vk);

// Whether the key under these modifiers runs a server action instead of reaching clients:
// switching virtual terminals (Ctrl+Alt+F1...F12 on most keymaps) or ending the server
// (Ctrl+Alt+Backspace where enabled). A grab of it succeeds but never sees a press.
bool serverKeeps(::Display* display, KeyCode code, unsigned modifiers);

}  // namespace veltrane
