#pragma once
// The two global hotkeys on X. Use from the thread that owns the display (the main loop):
//   XHotkeyRegistry hotkeys(display, DefaultRootWindow(display));
//   HotkeyMove moved = moveHotkeys(hotkeys, held, wanted);
// A combination is grabbed on the root window with XGrabKey, so nothing needs to be selected
// on the root: the server sends the grabbed KeyPress and its KeyRelease to this connection
// with event.xkey.window == the root. In the loop, for each such event:
//   if (auto slot = hotkeys.pressed(event.xkey)) act on *slot (an action's slot, actionSlot);
// pressed() lets a held key act once, as MOD_NOREPEAT does on Windows; for that the
// constructor asks the server for detectable auto-repeat (repeats come as presses alone).
// The refused combinations come back in HotkeyMove::refused, worded in HotkeyMove::warning.
// Most X keymaps switch consoles with Ctrl+Alt+F1...F12, the factory Ctrl+Alt+F8 and F9
// among them: the server keeps those presses, so they are refused like a taken combination.
// A keymap change (MappingNotify, after XRefreshKeyboardMapping) may move keys and modifiers:
// move the held pair out (moveHotkeys to an empty pair), call refreshKeymap(), then move back.
// The registry lets its grabs go when destroyed: destroy it before XCloseDisplay.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The model's headers before Xlib's, whose Status macro would rename model/error.h's Status.
#include "key_symbols.h"
#include "model/hotkey_slots.h"

#include <X11/Xlib.h>

namespace veltrane {

class XHotkeyRegistry final : public HotkeyRegistry {
public:
    XHotkeyRegistry(::Display* display, ::Window root);
    ~XHotkeyRegistry();  // lets every held combination go
    XHotkeyRegistry(const XHotkeyRegistry&) = delete;
    XHotkeyRegistry& operator=(const XHotkeyRegistry&) = delete;

    // Grabs the combination under every CapsLock/NumLock state. False, with nothing of it left
    // grabbed, when another client holds any of them (BadAccess), when the keymap has no key
    // for it, when the server keeps it for itself (Ctrl+Alt+F1...F12 switch consoles: see
    // x_keymap.h), when this slot already holds one, or when the other slot holds the same keys.
    bool add(std::size_t slot, const Hotkey& combination) override;
    void remove(std::size_t slot) override;

    // The slot whose combination a key event is, whatever the lock keys; none for another key.
    std::optional<std::size_t> slotOf(const XKeyEvent& event) const;
    // The slot for a KeyPress that is not a repeat of a press still held; none otherwise.
    // KeyRelease events go here too, so that the next press counts again.
    std::optional<std::size_t> pressed(const XKeyEvent& event);

    // Whether the server keeps the combination's presses for itself (a console switch), so
    // that add() refuses it whoever else runs: the player is told why, not that it is taken.
    bool keptByServer(const Hotkey& combination) const;
    // Names a console switch as such, every other refusal as taken.
    std::string refusalWarning(const std::vector<Hotkey>& refused) const override;

    // Reads the modifier map again (after a MappingNotify).
    void refreshKeymap();
    const ModifierMasks& masks() const { return masks_; }

private:
    struct Grab {
        KeyCode code;
        unsigned modifiers;
    };
    void ungrab(const Grab& grab);

    ::Display* display_;
    ::Window root_;
    ModifierMasks masks_;
    std::array<std::optional<Grab>, kActionCount> grabs_;
    std::array<bool, kActionCount> down_{};
};

// The masks of NumLock and Super as the server's modifier map has them; Mod4 for Super when
// the map has no Super key, 0 for NumLock when it has no NumLock key.
ModifierMasks modifierMasks(::Display* display);

}  // namespace veltrane
