#pragma once
#include <windows.h>

#include <vector>

#include "model/profile.h"

namespace veltrane {

// The monitors (whole monitor rectangles, physical pixels).
std::vector<Display> monitors();

BOOL CALLBACK monitorCallback(HMONITOR monitor, HDC, LPRECT, LPARAM list);

}  // namespace veltrane
