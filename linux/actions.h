#pragma once
// What the editor, the tray, the hotkeys and a second start ask the main thread for.
#include <string_view>

namespace veltrane {

// Renders and shows the crosshair as the state, the player's settings and a live frame say.
void refresh();

// Re-reads the monitors (start-up, RandR changes, the tick); true when the list changed.
bool refreshDisplays();

// Whether a compositing manager runs; re-read when the selection's owner changes.
void checkCompositor();

// The editor's warning line: the start-up and running warnings joined.
void updateWarnings();

// Writes the forwarding page with the current address and opens it in the default browser.
void openEditor();

// Flips and saves Visible; on success ends a highlight and refreshes.
void hotToggle();

// Highlights the crosshair for five seconds.
void beacon();

// One action by name: the service's "refresh", "beacon", "exit", "settings", the hotkey
// handoff's "hotkeys", and "open", "toggle", "autostart-on", "autostart-off", "tray-shown" and
// "tray-gone" from the tray, "aim-held:<button>" and "aim-free:<button>" from the aiming poller.
// Unknown names do nothing.
void runAction(std::string_view action);

}  // namespace veltrane
