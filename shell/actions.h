#pragma once
// What the hotkeys, the tray and the editor's requests do, on the window thread.

namespace veltrane {

// Opens the editor address in the default browser.
void openEditor();
// Flips and saves Visible; on success ends a highlight and refreshes, else a message box.
void hotToggle();
// Highlights the crosshair for five seconds.
void beacon();

}  // namespace veltrane
