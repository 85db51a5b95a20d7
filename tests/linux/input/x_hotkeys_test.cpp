// gtest first: X.h defines None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "linux/x_hotkeys.h"

#include <X11/keysym.h>

#include <chrono>
#include <string_view>

#include "linux/x_error_trap.h"
#include "linux/x_keymap.h"
#include "x_server.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;
using testing::DisplayPtr;
using testing::waitForEvent;
using testing::XServer;

const Hotkey kCtrlAltF8 = *parseHotkey("Ctrl+Alt+F8");
const Hotkey kCtrlShiftF8 = *parseHotkey("Ctrl+Shift+F8");
const Hotkey kCtrlShiftF9 = *parseHotkey("Ctrl+Shift+F9");

class XHotkeys : public testing::OnXServer {
protected:
    void SetUp() override { start({"Xvfb", "xdotool"}); }
    // Whether another connection could grab the key under these modifiers now.
    bool othersCanGrab(KeySym sym, unsigned modifiers) {
        DisplayPtr other = server_->open();
        const KeyCode code = XKeysymToKeycode(other.get(), sym);
        x11::XErrorTrap trap(other.get());
        XGrabKey(other.get(), code, modifiers, DefaultRootWindow(other.get()), False, GrabModeAsync, GrabModeAsync);
        return trap.sync().empty();
    }
    // The slot the next grabbed press stands for, after the tool pressed `keys`; "none" when
    // no key event came at all.
    std::string pressSlot(XHotkeyRegistry& hotkeys, const char* keys) {
        EXPECT_EQ(server_->run({"xdotool", "key", keys}), 0) << keys;
        for (;;) {
            const XEvent event = waitForEvent(display_.get(), {KeyPress, KeyRelease}, 3s);
            if (event.type == 0) return "none";
            if (event.type == KeyRelease) {
                (void)hotkeys.pressed(event.xkey);
                continue;
            }
            EXPECT_EQ(event.xkey.window, root());
            const std::optional<std::size_t> slot = hotkeys.pressed(event.xkey);
            return slot ? std::to_string(*slot) : "other key";
        }
    }
};

TEST_F(XHotkeys, EveryKeyOfACombinationIsOnTheKeyboard) {
    std::string missing;
    for (const HotkeyKey& key : hotkeyKeys())
        if (keyCodeOf(display_.get(), key.vk) == 0) missing += key.name + " ";
    EXPECT_EQ(missing, "");
    // Xvfb's keymap is the usual evdev one: F13 has no F13 KeySym, only its key name.
    EXPECT_EQ(XKeysymToKeycode(display_.get(), XK_F13), 0);
    EXPECT_EQ(keyCodeOf(display_.get(), 0x7C), 191);
    EXPECT_EQ(keyCodeOf(display_.get(), 0x77), 74);  // F8
}

TEST_F(XHotkeys, WhatTheServerKeepsForConsoleSwitchingIsRefused) {
    const KeyCode f8 = XKeysymToKeycode(display_.get(), XK_F8);
    EXPECT_TRUE(serverKeeps(display_.get(), f8, ControlMask | Mod1Mask));
    EXPECT_FALSE(serverKeeps(display_.get(), f8, ControlMask | ShiftMask));
    EXPECT_FALSE(serverKeeps(display_.get(), f8, 0));
    XHotkeyRegistry hotkeys(display_.get(), root());
    EXPECT_FALSE(hotkeys.add(actionSlot(Action::Toggle), kCtrlAltF8));
    EXPECT_TRUE(othersCanGrab(XK_F8, ControlMask | Mod1Mask));
    EXPECT_TRUE(hotkeys.add(actionSlot(Action::Toggle), kCtrlShiftF8));
    // A keymap without the server's own keys (setxkbmap ships with Xvfb): the combination
    // is the player's, and its presses arrive.
    ASSERT_EQ(server_->run({"setxkbmap", "-option", "srvrkeys:none"}), 0);
    EXPECT_FALSE(serverKeeps(display_.get(), f8, ControlMask | Mod1Mask));
    ASSERT_TRUE(hotkeys.add(actionSlot(Action::Beacon), kCtrlAltF8));
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+alt+F8"), "1");
    ASSERT_EQ(server_->run({"xdotool", "key", "Num_Lock"}), 0);
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+alt+F8"), "1");
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+shift+F8"), "0");
}

TEST_F(XHotkeys, TheKeymapsLockAndSuperModifiers) {
    const ModifierMasks masks = modifierMasks(display_.get());
    EXPECT_EQ(masks.numLock, unsigned(Mod2Mask));
    EXPECT_EQ(masks.super, unsigned(Mod4Mask));
}

TEST_F(XHotkeys, PressesArriveAsTheirSlotWhateverTheLockKeys) {
    XHotkeyRegistry hotkeys(display_.get(), root());
    ASSERT_TRUE(hotkeys.add(actionSlot(Action::Toggle), kCtrlShiftF8));
    ASSERT_TRUE(hotkeys.add(actionSlot(Action::Beacon), kCtrlShiftF9));
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+shift+F8"), "0");
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+shift+F9"), "1");
    // The same key with other modifiers is not the combination, and is not grabbed.
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+F8"), "none");
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+shift+alt+F8"), "none");
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+shift+F8"), "0");

    // NumLock on; then CapsLock too; then CapsLock alone.
    ASSERT_EQ(server_->run({"xdotool", "key", "Num_Lock"}), 0);
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+shift+F8"), "0");
    ASSERT_EQ(server_->run({"xdotool", "key", "Caps_Lock"}), 0);
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+shift+F9"), "1");
    ASSERT_EQ(server_->run({"xdotool", "key", "Num_Lock"}), 0);
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+shift+F8"), "0");
    ASSERT_EQ(server_->run({"xdotool", "key", "Caps_Lock"}), 0);

    hotkeys.remove(actionSlot(Action::Toggle));
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+shift+F8"), "none");
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+shift+F9"), "1");
}

TEST_F(XHotkeys, LockStatesReachTheEvent) {
    // xdotool's presses do come with the lock bits set, so the test above tries the variants.
    XHotkeyRegistry hotkeys(display_.get(), root());
    ASSERT_TRUE(hotkeys.add(actionSlot(Action::Toggle), kCtrlShiftF8));
    ASSERT_EQ(server_->run({"xdotool", "key", "Num_Lock", "Caps_Lock", "ctrl+shift+F8"}), 0);
    const XEvent event = waitForEvent(display_.get(), {KeyPress}, 3s);
    ASSERT_EQ(event.type, KeyPress);
    EXPECT_EQ(event.xkey.state & (LockMask | Mod2Mask), unsigned(LockMask | Mod2Mask));
    EXPECT_EQ(hotkeys.slotOf(event.xkey), std::optional<std::size_t>(actionSlot(Action::Toggle)));
}

TEST_F(XHotkeys, LettersAndSuper) {
    XHotkeyRegistry hotkeys(display_.get(), root());
    ASSERT_TRUE(hotkeys.add(actionSlot(Action::Toggle), *parseHotkey("Ctrl+Shift+K")));
    ASSERT_TRUE(hotkeys.add(actionSlot(Action::Beacon), *parseHotkey("Win+Num5")));
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+shift+k"), "0");
    EXPECT_EQ(pressSlot(hotkeys, "super+KP_5"), "1");
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+k"), "none");
}

TEST_F(XHotkeys, AHeldKeyActsOnce) {
    XHotkeyRegistry hotkeys(display_.get(), root());
    ASSERT_TRUE(hotkeys.add(actionSlot(Action::Toggle), kCtrlShiftF8));
    XKeyEvent press{};
    press.type = KeyPress;
    press.keycode = XKeysymToKeycode(display_.get(), XK_F8);
    press.state = ControlMask | ShiftMask;
    XKeyEvent release = press;
    release.type = KeyRelease;
    release.state = ShiftMask;  // Ctrl let go first
    EXPECT_EQ(hotkeys.pressed(press), std::optional<std::size_t>(actionSlot(Action::Toggle)));
    EXPECT_EQ(hotkeys.pressed(press), std::nullopt);  // auto-repeat
    EXPECT_EQ(hotkeys.pressed(release), std::nullopt);
    EXPECT_EQ(hotkeys.pressed(press), std::optional<std::size_t>(actionSlot(Action::Toggle)));
}

TEST_F(XHotkeys, ACombinationAnotherClientHoldsIsRefusedAndNothingStaysGrabbed) {
    const KeyCode f8 = XKeysymToKeycode(display_.get(), XK_F8);
    const unsigned ctrlShift = ControlMask | ShiftMask;
    // Each of the lock variants in turn held by another client: the last one to be grabbed
    // leaves three taken by this registry, which must let them go.
    for (const unsigned held : {ctrlShift, ctrlShift | LockMask, ctrlShift | Mod2Mask, ctrlShift | LockMask | Mod2Mask}) {
        SCOPED_TRACE(held);
        DisplayPtr other = server_->open();
        {
            x11::XErrorTrap trap(other.get());
            XGrabKey(other.get(), f8, held, DefaultRootWindow(other.get()), False, GrabModeAsync, GrabModeAsync);
            ASSERT_TRUE(trap.sync().empty());
        }
        XHotkeyRegistry hotkeys(display_.get(), root());
        EXPECT_FALSE(hotkeys.add(actionSlot(Action::Toggle), kCtrlShiftF8));
        // The registry still grabs what nobody holds: the refusal was this combination's.
        EXPECT_TRUE(hotkeys.add(actionSlot(Action::Beacon), kCtrlShiftF9));
        for (const unsigned variant : {ctrlShift, ctrlShift | LockMask, ctrlShift | Mod2Mask, ctrlShift | LockMask | Mod2Mask})
            if (variant != held) EXPECT_TRUE(othersCanGrab(XK_F8, variant)) << variant;
        EXPECT_FALSE(othersCanGrab(XK_F9, ctrlShift));
        // Once the other client lets go, the combination can be had.
        other.reset();
        EXPECT_TRUE(hotkeys.add(actionSlot(Action::Toggle), kCtrlShiftF8));
    }
}

TEST_F(XHotkeys, TheRegistryRefusesWhatItHoldsAlready) {
    XHotkeyRegistry hotkeys(display_.get(), root());
    ASSERT_TRUE(hotkeys.add(actionSlot(Action::Toggle), kCtrlShiftF8));
    EXPECT_FALSE(hotkeys.add(actionSlot(Action::Beacon), kCtrlShiftF8));  // the server would let this client have it twice
    EXPECT_FALSE(hotkeys.add(actionSlot(Action::Toggle), kCtrlShiftF9));  // the slot is taken
    // A move through the shared rule swaps the two.
    const HotkeyMove swapped = moveHotkeys(hotkeys, {kCtrlShiftF8, std::nullopt}, {kCtrlShiftF9, kCtrlShiftF8});
    EXPECT_TRUE(swapped.refused.empty());
    EXPECT_EQ(swapped.held, (HotkeySlots{kCtrlShiftF9, kCtrlShiftF8}));
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+shift+F8"), "1");
    EXPECT_EQ(pressSlot(hotkeys, "ctrl+shift+F9"), "0");
}

TEST_F(XHotkeys, GoingAwayLetsEveryCombinationGo) {
    {
        XHotkeyRegistry hotkeys(display_.get(), root());
        ASSERT_TRUE(hotkeys.add(actionSlot(Action::Toggle), kCtrlShiftF8));
        ASSERT_FALSE(othersCanGrab(XK_F8, ControlMask | ShiftMask | Mod2Mask));
    }
    EXPECT_TRUE(othersCanGrab(XK_F8, ControlMask | ShiftMask | Mod2Mask));
}

}  // namespace
}  // namespace veltrane
