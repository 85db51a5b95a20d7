#pragma once
// How a combination from settings.json (model/hotkey.h: Windows virtual-key codes and
// RegisterHotKey's modifier flags) reads on X: the KeySym of the key and the X modifier mask.
// The main loop does not call these itself; XHotkeyRegistry (linux/x_hotkeys.h) does, with the
// masks that modifierMasks() reads from the server once the display is open (NumLock and Super
// sit on whichever of Mod1..Mod5 the keymap gives them, usually Mod2 and Mod4).
#include <X11/X.h>

#include <optional>
#include <vector>

namespace veltrane {

// The KeySym of the key a virtual-key code stands for (XK_F8 for 0x77, XK_a for 'A', XK_KP_0
// for Num0); none for a code that is not in hotkeyKeys().
std::optional<KeySym> keySymOfKey(unsigned vk);

// Where the keymap puts the modifiers whose bit is not fixed by the protocol.
struct ModifierMasks {
    unsigned numLock = Mod2Mask;
    unsigned super = Mod4Mask;
};

// Ctrl/Alt/Shift/Win (kModCtrl...) as ControlMask, Mod1Mask, ShiftMask and masks.super.
unsigned xModifiers(unsigned hotkeyModifiers, const ModifierMasks& masks);

// The modifier states under which one combination must be grabbed so that it works whatever
// CapsLock and NumLock are: none, LockMask, masks.numLock and both, each added to `modifiers`.
// Two variants only when the keymap has no NumLock (masks.numLock == 0).
std::vector<unsigned> lockVariants(unsigned modifiers, const ModifierMasks& masks);

// The bits of a key event's state that tell one combination from another: the eight modifier
// bits without CapsLock, NumLock, the pointer buttons and the keyboard group.
unsigned combinationBits(unsigned eventState, const ModifierMasks& masks);

}  // namespace veltrane
