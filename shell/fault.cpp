#include "shell/fault.h"

#include <mutex>
#include <new>

#include "shell/shell.h"
#include "shell/texts.h"

namespace veltrane {

std::string faultText(std::exception_ptr fault) {
    try {
        std::rethrow_exception(fault);
    } catch (const std::bad_alloc&) {
        return texts::kOutOfMemory;
    } catch (const std::exception& error) {
        return texts::kInternalError + std::string(": ") + error.what();
    } catch (...) {
        return std::string(texts::kInternalError) + ".";
    }
}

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
