#pragma once
#include <windows.h>

#include "desktop/refresh_logic.h"
#include "images/image.h"
#include "model/error.h"

namespace veltrane {

// Puts the straight-alpha frame into the layered window, premultiplied, centred on centre
// (virtual-screen pixels). Moves and sizes the window to the frame; shows nothing new on failure.
Status compose(HWND window, const Image& frame, ScreenPoint centre);

}  // namespace veltrane
