#pragma once
#include <windows.h>

#include <string>

namespace veltrane {

LRESULT CALLBACK wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// App.send: posts the window thread the message for "refresh", "beacon" or "exit" and
// returns at once; any other action is ignored. Safe on any thread.
void send(const std::string& action);

}  // namespace veltrane
