#include "key_symbols.h"

#include <X11/keysym.h>

#include <array>
#include <utility>

#include "model/hotkey.h"

namespace veltrane {
namespace {

// The keys with names of their own in model/hotkey.cpp; letters, digits, F1-F24 and the keypad
// digits follow from their ranges in keySymOfKey.
constexpr std::array<std::pair<unsigned, KeySym>, 32> kNamedKeys{{
    {0x08, XK_BackSpace}, {0x09, XK_Tab},        {0x0D, XK_Return},      {0x13, XK_Pause},
    {0x20, XK_space},     {0x21, XK_Prior},      {0x22, XK_Next},        {0x23, XK_End},
    {0x24, XK_Home},      {0x25, XK_Left},       {0x26, XK_Up},          {0x27, XK_Right},
    {0x28, XK_Down},      {0x2C, XK_Print},      {0x2D, XK_Insert},      {0x2E, XK_Delete},
    {0x6A, XK_KP_Multiply}, {0x6B, XK_KP_Add},   {0x6D, XK_KP_Subtract}, {0x6E, XK_KP_Decimal},
    {0x6F, XK_KP_Divide}, {0xBA, XK_semicolon},  {0xBB, XK_equal},       {0xBC, XK_comma},
    {0xBD, XK_minus},     {0xBE, XK_period},     {0xBF, XK_slash},       {0xC0, XK_grave},
    {0xDB, XK_bracketleft}, {0xDC, XK_backslash}, {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
}};

constexpr unsigned kAllModifiers = ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;

}  // namespace

std::optional<KeySym> keySymOfKey(unsigned vk) {
    // Letters as the unshifted KeySym: the keymap lists XK_a first on the key, and Shift is a
    // modifier of the combination, not a different key.
    if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
    if (vk >= 0x60 && vk <= 0x69) return XK_KP_0 + (vk - 0x60);
    if (vk >= 0x70 && vk <= 0x87) return XK_F1 + (vk - 0x70);
    for (const auto& [code, sym] : kNamedKeys)
        if (code == vk) return sym;
    return std::nullopt;
}

unsigned xModifiers(unsigned hotkeyModifiers, const ModifierMasks& masks) {
    unsigned mask = 0;
    if (hotkeyModifiers & kModCtrl) mask |= ControlMask;
    if (hotkeyModifiers & kModAlt) mask |= Mod1Mask;
    if (hotkeyModifiers & kModShift) mask |= ShiftMask;
    if (hotkeyModifiers & kModWin) mask |= masks.super;
    return mask;
}

std::vector<unsigned> lockVariants(unsigned modifiers, const ModifierMasks& masks) {
    std::vector<unsigned> variants{modifiers, modifiers | LockMask};
    if (masks.numLock != 0) {
        variants.push_back(modifiers | masks.numLock);
        variants.push_back(modifiers | LockMask | masks.numLock);
    }
    return variants;
}

unsigned combinationBits(unsigned eventState, const ModifierMasks& masks) {
    return eventState & kAllModifiers & ~(LockMask | masks.numLock);
}

}  // namespace veltrane
