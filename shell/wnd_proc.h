#pragma once
#include <windows.h>

#include <string>

namespace veltrane {

LRESULT CALLBACK wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// App.send: posts the window thread the message for one of Desktop::message's words and
// returns at once; any other word is ignored. Safe on any thread.
void send(const std::string& action);

}  // namespace veltrane
