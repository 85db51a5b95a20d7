#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace veltrane {

// Ctrl+Alt+F8 (show/hide) and Ctrl+Alt+F9 (highlight), without auto-repeat. Returns a
// warning for each one that another program already holds, in F8, F9 order.
std::vector<std::string> registerHotkeys(HWND window);
void unregisterHotkeys(HWND window);

}  // namespace veltrane
