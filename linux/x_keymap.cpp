#include "x_keymap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "key_symbols.h"
#include "model/aim_keys.h"

namespace veltrane {
namespace {

struct KeyboardFree {
    void operator()(XkbDescPtr keyboard) const { XkbFreeKeyboard(keyboard, 0, True); }
};
using Keyboard = std::unique_ptr<XkbDescRec, KeyboardFree>;

// The key whose XKB name is `name` ("FK13"); 0 when none is.
KeyCode keyNamed(::Display* display, const std::string& name) {
    const Keyboard keyboard(XkbGetMap(display, 0, XkbUseCoreKbd));
    if (!keyboard || XkbGetNames(display, XkbKeyNamesMask, keyboard.get()) != Success || !keyboard->names ||
        !keyboard->names->keys)
        return 0;
    for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code)
        if (std::strncmp(keyboard->names->keys[code].name, name.c_str(), XkbKeyNameLength) == 0)
            return static_cast<KeyCode>(code);
    return 0;
}

}  // namespace

KeyCode keyCodeOf(::Display* display, unsigned vk) {
    const std::optional<KeySym> sym = keySymOfKey(vk);
    if (!sym) return 0;
    if (const KeyCode code = XKeysymToKeycode(display, *sym)) return code;
    if (vk >= 0x7C && vk <= 0x87) return keyNamed(display, "FK" + std::to_string(vk - 0x70 + 1));
    return 0;
}

std::vector<std::uint8_t> aimKeyCodes(::Display* display, unsigned vk) {
    std::vector<KeySym> syms;
    switch (vk) {
        case kVkShift: syms = {XK_Shift_L, XK_Shift_R}; break;
        case kVkCtrl: syms = {XK_Control_L, XK_Control_R}; break;
        // Right Alt is AltGr (ISO_Level3_Shift) on many keymaps: still the key the player holds.
        case kVkAlt: syms = {XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_ISO_Level3_Shift}; break;
        case kVkCapsLock: syms = {XK_Caps_Lock}; break;
        default: {
            const KeyCode code = keyCodeOf(display, vk);
            return code ? std::vector<std::uint8_t>{code} : std::vector<std::uint8_t>{};
        }
    }
    std::vector<std::uint8_t> codes;
    for (const KeySym sym : syms)
        if (const KeyCode code = XKeysymToKeycode(display, sym)) codes.push_back(code);
    return codes;
}

bool serverKeeps(::Display* display, KeyCode code, unsigned modifiers) {
    const Keyboard keyboard(XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask, XkbUseCoreKbd));
    if (!keyboard || !keyboard->map || !keyboard->server || code < keyboard->min_key_code ||
        code > keyboard->max_key_code || XkbKeyNumGroups(keyboard.get(), code) == 0)
        return false;
    // The shift level the modifiers select in the key's first group, as the key's type maps them.
    const XkbKeyTypePtr type = XkbKeyKeyType(keyboard.get(), code, 0);
    int level = 0;
    for (int i = 0; i < type->map_count; ++i) {
        const XkbKTMapEntryRec& entry = type->map[i];
        if (entry.active && entry.mods.mask == (modifiers & type->mods.mask)) level = entry.level;
    }
    const XkbAction* action = XkbKeyActionEntry(keyboard.get(), code, level, 0);
    return action && (action->type == XkbSA_SwitchScreen || action->type == XkbSA_Terminate);
}

}  // namespace veltrane
