#include "shell/refresh.h"

#include "shell/shell.h"

namespace veltrane {

void refresh() { shell().desktop.refresh(); }

}  // namespace veltrane
