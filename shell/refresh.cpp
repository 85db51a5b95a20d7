#include "shell/refresh.h"

#include "shell/fault_point.h"
#include "shell/shell.h"

namespace veltrane {

void refresh() {
    faultPoint("refresh");
    shell().desktop.refresh();
}

}  // namespace veltrane
