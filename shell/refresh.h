#pragma once

namespace veltrane {

// A refresh asked for by a window message or a test program: the desktop program draws what
// the screen shows now (Desktop::refresh).
void refresh();

}  // namespace veltrane
