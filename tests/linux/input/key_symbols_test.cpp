// gtest first: X.h defines None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "linux/key_symbols.h"

#include <X11/keysym.h>

#include <map>

#include "model/hotkey.h"

namespace veltrane {
namespace {

// Each key's KeySym goes into a map from KeySym to key name, so two keys that translate alike
// collide there and the failure names both.
TEST(KeySymbols, EveryKeyACombinationCanEndWithHasItsOwnKeySym) {
    std::map<KeySym, std::string> seen;
    for (const HotkeyKey& key : hotkeyKeys()) {
        const std::optional<KeySym> sym = keySymOfKey(key.vk);
        ASSERT_TRUE(sym) << key.name;
        // On a duplicate emplace inserts nothing and returns the entry already there, so
        // at->second is the name of the earlier key.
        const auto [at, fresh] = seen.emplace(*sym, key.name);
        EXPECT_TRUE(fresh) << key.name << " and " << at->second << " share a KeySym";
    }
    // The sum is 102. As duplicates fail above, this pins the length of hotkeyKeys(): a key added
    // to or dropped from that table fails here until the sum follows.
    EXPECT_EQ(seen.size(), 36u + 10u + 24u + 32u);
}

TEST(KeySymbols, KeysByName) {
    const struct {
        const char* combination;
        KeySym sym;
    } cases[] = {
        {"Ctrl+F8", 0xffc5},   // XK_F8
        {"Ctrl+F24", 0xffd5},  // XK_F24
        {"Ctrl+A", 0x61},      // XK_a, not XK_A: the key, whatever Shift says
        {"Ctrl+Z", 0x7a},
        {"Ctrl+0", 0x30},
        {"Ctrl+Num0", 0xffb0},  // XK_KP_0
        {"Ctrl+Num9", 0xffb9},
        {"Ctrl+Num*", 0xffaa},  // XK_KP_Multiply
        {"Ctrl+Num.", 0xffae},  // XK_KP_Decimal
        {"Ctrl+PageUp", 0xff55},  // XK_Prior
        {"Ctrl+PageDown", 0xff56},
        {"Ctrl+Enter", 0xff0d},
        {"Ctrl+PrintScreen", 0xff61},
        {"Ctrl+Pause", 0xff13},
        {"Ctrl+`", 0x60},   // XK_grave
        {"Ctrl+\\", 0x5c},  // XK_backslash
        {"Ctrl+'", 0x27},   // XK_apostrophe
        {"Ctrl+Space", 0x20},
    };
    for (const auto& c : cases) {
        // Going through parseHotkey checks both steps, from name to key code and from key code to
        // KeySym. Only hotkey->key is looked up, so the Ctrl in each row has no effect on the
        // result.
        const std::optional<Hotkey> hotkey = parseHotkey(c.combination);
        ASSERT_TRUE(hotkey) << c.combination;
        EXPECT_EQ(keySymOfKey(hotkey->key), std::optional<KeySym>(c.sym)) << c.combination;
    }
    EXPECT_EQ(keySymOfKey(0x07), std::nullopt);  // no key of hotkeyKeys()
    EXPECT_EQ(keySymOfKey(0x88), std::nullopt);  // past F24
}

TEST(KeySymbols, ModifiersAsX) {
    const ModifierMasks standard{Mod2Mask, Mod4Mask};
    const ModifierMasks superOnMod3{Mod2Mask, Mod3Mask};
    EXPECT_EQ(xModifiers(kModCtrl | kModAlt, standard), unsigned(ControlMask | Mod1Mask));
    EXPECT_EQ(xModifiers(kModShift, standard), unsigned(ShiftMask));
    EXPECT_EQ(xModifiers(kModWin | kModCtrl, standard), unsigned(Mod4Mask | ControlMask));
    // Win has no fixed bit: it becomes whichever modifier the keymap gives Super, here Mod3
    // instead of Mod4.
    EXPECT_EQ(xModifiers(kModWin, superOnMod3), unsigned(Mod3Mask));
    // Shift 0x01, Control 0x04, Mod1 0x08 and Mod4 0x40 add up to 0x4d; the NumLock mask, 0x10,
    // stays out.
    EXPECT_EQ(xModifiers(kModCtrl | kModAlt | kModShift | kModWin, standard), 0x4du);
}

TEST(KeySymbols, EveryLockStateIsGrabbed) {
    const unsigned ctrlAlt = ControlMask | Mod1Mask;
    // A key grab matches the modifier state exactly, so each lock state needs its own. From 0x0c,
    // CapsLock adds 0x02 and NumLock on Mod2 adds 0x10. Comparing vectors fixes the order as well.
    EXPECT_EQ(lockVariants(ctrlAlt, ModifierMasks{Mod2Mask, Mod4Mask}),
              (std::vector<unsigned>{0x0c, 0x0e, 0x1c, 0x1e}));
    // NumLock on Mod5 in this keymap.
    EXPECT_EQ(lockVariants(ctrlAlt, ModifierMasks{Mod5Mask, Mod4Mask}),
              (std::vector<unsigned>{0x0c, 0x0e, 0x8c, 0x8e}));
    // A keymap without NumLock: only CapsLock varies.
    EXPECT_EQ(lockVariants(ctrlAlt, ModifierMasks{0, Mod4Mask}), (std::vector<unsigned>{0x0c, 0x0e}));
}

TEST(KeySymbols, EventStateWithoutLocksButtonsAndGroup) {
    const ModifierMasks masks{Mod2Mask, Mod4Mask};
    // Bits 13 and 14 of an event's state carry the keyboard group, so this is the second layout
    // being active.
    const unsigned group2 = 1u << 13;
    const struct {
        unsigned state;
        unsigned bits;
    } cases[] = {
        {ControlMask | Mod1Mask, 0x0c},
        {ControlMask | Mod1Mask | LockMask | Mod2Mask, 0x0c},
        {ControlMask | Mod1Mask | Button1Mask | Button3Mask, 0x0c},
        {ControlMask | Mod1Mask | group2, 0x0c},
        {ControlMask | Mod1Mask | ShiftMask, 0x0d},
        {ControlMask | Mod4Mask | Mod2Mask, 0x44},
        {Mod5Mask | ControlMask, 0x84},  // AltGr is a modifier of its own
    };
    // For example, Control, Mod4 and Mod2 make 0x54; taking out NumLock's 0x10 leaves 0x44.
    for (const auto& c : cases) EXPECT_EQ(combinationBits(c.state, masks), c.bits) << std::hex << c.state;
}

}  // namespace
}  // namespace veltrane
