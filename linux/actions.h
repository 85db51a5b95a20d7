#pragma once
// What the Linux program does on the main thread besides the desktop program's own work: the
// monitors and the compositor as X reports them, and the actions only it posts (the tray's).

#include <string_view>

namespace veltrane {

// Reads the monitors again for the desktop program.
void readMonitors();

// Whether a compositing manager owns the screen's selection; the warning line says when none.
void checkCompositor();

// An action from the queue: the desktop program's words, the tray's and the aiming poller's.
void runAction(std::string_view action);

}  // namespace veltrane
