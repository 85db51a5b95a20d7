#include "shell/fault.h"

#include <mutex>

#include "desktop/refresh_logic.h"
#include "shell/shell.h"

namespace veltrane {

bool reportFault() noexcept {
    try {
        std::string text = faultText(std::current_exception());
        App& app = shell().app;
        std::lock_guard lock(app.mu);
        app.drawError = std::move(text);
        return true;
    } catch (...) {
        return false;
    }
}

void guarded(const std::function<void()>& work) noexcept {
    try {
        work();
    } catch (...) {
        if (!reportFault()) DestroyWindow(shell().window);
    }
}

}  // namespace veltrane
