#pragma once
// The overlay: a hidden, click-through, topmost layered popup that never activates.
#include <windows.h>

namespace veltrane {

// The program icon (resource 1), or the system's application icon when it is missing.
HICON loadProgramIcon(HINSTANCE module);

bool registerOverlayClass(HINSTANCE module, HICON icon);

// 0 on failure.
HWND createOverlayWindow(HINSTANCE module);

}  // namespace veltrane
