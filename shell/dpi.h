#pragma once

namespace veltrane {

// Per-monitor (v2) DPI awareness where the system offers it; older systems keep the
// manifest's setting and the program starts as usual.
void enablePerMonitorDpi();

}  // namespace veltrane
