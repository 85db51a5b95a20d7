#pragma once
// gamescope (Steam Deck's Game Mode) composites only the focused app and the windows that
// carry GAMESCOPE_EXTERNAL_OVERLAY, and stretches such a window to the whole output. Each
// X server it starts carries GAMESCOPE_XWAYLAND_SERVER_ID on its root window (0 for the first,
// where Steam runs; games may run on a later one), which is how the program knows it is there.
struct _XDisplay;

namespace veltrane {

// Whether the display is one of gamescope's X servers.
bool gamescopeDisplay(_XDisplay* display);

// Marks the top-level window as gamescope's external overlay.
void markGamescopeOverlay(_XDisplay* display, unsigned long window);

}  // namespace veltrane
