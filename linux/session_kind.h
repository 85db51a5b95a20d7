#pragma once
// What kind of desktop session the program runs in, from its environment: an X client in a
// Wayland session (GNOME, KDE Plasma, sway…) gets key presses and pointer buttons only in part,
// and under gamescope (Steam Deck's Game Mode) only windows marked as its overlay are shown
// beside the focused game.
#include "linux/paths.h"

namespace veltrane {

// A Wayland session: WAYLAND_DISPLAY is set or XDG_SESSION_TYPE says "wayland". An X11
// session started from a Wayland one (a nested X server) is still seen as Wayland: its keys
// come through the same compositor.
bool waylandSession(const Environment& environment);

}  // namespace veltrane
