#pragma once
#include <windows.h>

namespace veltrane {

// Re-enumerates the monitors (whole monitor rectangles, physical pixels) into App.displays.
void refreshDisplays();

BOOL CALLBACK monitorCallback(HMONITOR monitor, HDC, LPRECT, LPARAM list);

}  // namespace veltrane
