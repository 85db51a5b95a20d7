#pragma once
// The monitors of the X screen as XRandR reports them (monitors, not outputs: a monitor set
// with xrandr --setmonitor counts, two outputs showing one picture count once), the primary
// first. The name of each monitor is its ID, what profiles.json stores as Monitor.
#include <vector>

#include "model/profile.h"

struct _XDisplay;

namespace veltrane {

std::vector<Display> xMonitors(_XDisplay* display);

}  // namespace veltrane
