#include "desktop/fault_report.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "desktop/refresh_logic.h"

namespace veltrane {

bool reportFault(App& app) noexcept {
    try {
        std::string text = faultText(std::current_exception());
        std::lock_guard lock(app.mu);
        app.drawError = std::move(text);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace veltrane
