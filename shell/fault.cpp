#include "shell/fault.h"

#include "desktop/fault_report.h"
#include "shell/shell.h"

namespace veltrane {

void guarded(const std::function<void()>& work) noexcept {
    try {
        work();
    } catch (...) {
        if (!reportFault(shell().app)) DestroyWindow(shell().window);
    }
}

}  // namespace veltrane
