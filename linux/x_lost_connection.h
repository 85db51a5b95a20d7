#pragma once
// Xlib ends the process when a connection breaks (the X server ended, the session logged out),
// through its default handlers and without the program's clean-ups. With these, the call that
// met the break returns instead; later calls on that connection do nothing.
#include <atomic>

#include "linux/x_display.h"

namespace veltrane {

// From now on a break of `display` only sets `lost` (when given); Xlib prints nothing.
void surviveLostConnection(::Display* display, std::atomic<bool>* lost = nullptr);

}  // namespace veltrane
