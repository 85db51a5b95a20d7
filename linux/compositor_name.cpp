/*
 * Forms the compositing manager's selection name: screen 0 gives _NET_WM_CM_S0.
 */
#include "linux/compositor_name.h"

namespace veltrane {

std::string compositorSelection(int screen) { return "_NET_WM_CM_S" + std::to_string(screen); }

}  // namespace veltrane
