#include "x_hotkeys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>

#include "linux/texts.h"
#include "x_error_trap.h"
#include "x_keymap.h"

namespace veltrane {
namespace {

// The mask of the modifier that one of the keysyms' keys is mapped to; 0 when none is.
unsigned maskOfKeys(::Display* display, const XModifierKeymap& map, std::initializer_list<KeySym> syms) {
    for (const KeySym sym : syms) {
        const KeyCode code = XKeysymToKeycode(display, sym);
        if (code == 0) continue;
        for (int modifier = 0; modifier < 8; ++modifier)
            for (int i = 0; i < map.max_keypermod; ++i)
                if (map.modifiermap[modifier * map.max_keypermod + i] == code) return 1u << modifier;
    }
    return 0;
}

}  // namespace

ModifierMasks modifierMasks(::Display* display) {
    ModifierMasks masks;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) return masks;
    masks.numLock = maskOfKeys(display, *map, {XK_Num_Lock});
    if (const unsigned super = maskOfKeys(display, *map, {XK_Super_L, XK_Super_R})) masks.super = super;
    XFreeModifiermap(map);
    return masks;
}

XHotkeyRegistry::XHotkeyRegistry(::Display* display, ::Window root)
    : display_(display), root_(root), masks_(modifierMasks(display)) {
    // Without it a held key sends release and press pairs, which cannot be told from presses.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_, True, &supported);
}

XHotkeyRegistry::~XHotkeyRegistry() {
    for (std::size_t slot = 0; slot < grabs_.size(); ++slot) remove(slot);
    XFlush(display_);
}

void XHotkeyRegistry::refreshKeymap() { masks_ = modifierMasks(display_); }

bool XHotkeyRegistry::keptByServer(const Hotkey& combination) const {
    const KeyCode code = keyCodeOf(display_, combination.key);
    return code != 0 && serverKeeps(display_, code, xModifiers(combination.modifiers, masks_));
}

std::string XHotkeyRegistry::refusalWarning(const std::vector<Hotkey>& refused) const {
    std::string text;
    for (const Hotkey& combination : refused) {
        if (!text.empty()) text += '\n';  // one line each, as refusedWarning
        const std::string name = hotkeyName(combination);
        text += keptByServer(combination) ? name + texts::kKeptByServer : combinationTakenWarning(name);
    }
    return text;
}

bool XHotkeyRegistry::add(std::size_t slot, const Hotkey& combination) {
    if (slot >= grabs_.size() || grabs_[slot]) return false;
    const KeyCode code = keyCodeOf(display_, combination.key);
    if (code == 0) return false;
    const Grab grab{code, xModifiers(combination.modifiers, masks_)};
    // The server would grant the grab and keep every press for itself.
    if (serverKeeps(display_, grab.code, grab.modifiers)) return false;
    // The server lets a client grab what it already holds; RegisterHotKey refuses that, and
    // so does this, so both slots never share one grab that a remove would take from both.
    for (const std::optional<Grab>& held : grabs_)
        if (held && held->code == grab.code && held->modifiers == grab.modifiers) return false;
    {
        x11::XErrorTrap trap(display_);
        for (const unsigned modifiers : lockVariants(grab.modifiers, masks_))
            XGrabKey(display_, grab.code, modifiers, root_, False, GrabModeAsync, GrabModeAsync);
        if (trap.sync().empty()) {
            grabs_[slot] = grab;
            down_[slot] = false;
            return true;
        }
    }
    // Ungrabbing releases only this client's grabs, so the variants another client holds stay
    // with it and those this call took are let go.
    ungrab(grab);
    return false;
}

void XHotkeyRegistry::remove(std::size_t slot) {
    if (slot >= grabs_.size() || !grabs_[slot]) return;
    ungrab(*grabs_[slot]);
    grabs_[slot].reset();
    down_[slot] = false;
}

void XHotkeyRegistry::ungrab(const Grab& grab) {
    x11::XErrorTrap trap(display_);
    for (const unsigned modifiers : lockVariants(grab.modifiers, masks_))
        XUngrabKey(display_, grab.code, modifiers, root_);
    // A root window does not go away and an ungrab of a key nobody holds is no error; an
    // error here would only mean the display is gone, and the grabs with it.
    (void)trap.sync();
}

std::optional<std::size_t> XHotkeyRegistry::slotOf(const XKeyEvent& event) const {
    const unsigned bits = combinationBits(event.state, masks_);
    for (std::size_t slot = 0; slot < grabs_.size(); ++slot)
        if (grabs_[slot] && grabs_[slot]->code == event.keycode && grabs_[slot]->modifiers == bits) return slot;
    return std::nullopt;
}

std::optional<std::size_t> XHotkeyRegistry::pressed(const XKeyEvent& event) {
    if (event.type == KeyRelease) {
        // The release may come with other modifiers than the press (Ctrl let go first).
        for (std::size_t slot = 0; slot < grabs_.size(); ++slot)
            if (grabs_[slot] && grabs_[slot]->code == event.keycode) down_[slot] = false;
        return std::nullopt;
    }
    if (event.type != KeyPress) return std::nullopt;
    const std::optional<std::size_t> slot = slotOf(event);
    if (!slot || down_[*slot]) return std::nullopt;
    down_[*slot] = true;
    return slot;
}

}  // namespace veltrane
