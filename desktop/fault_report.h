#pragma once
// An exception that reached the top of one event's handling: its text goes to the editor's
// warning line and the program runs on.
#include "server/app.h"

namespace veltrane {

// Stores the text of the exception being handled in App.drawError. False when even that
// failed (no memory left for the text): the caller then ends the program the normal way.
bool reportFault(App& app) noexcept;

}  // namespace veltrane
