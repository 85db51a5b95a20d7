#include "shell/tray_retry.h"

#include <algorithm>

namespace veltrane {

std::optional<std::chrono::milliseconds> TrayRetry::failed() {
    if (tries_ >= kTrayRetries) return std::nullopt;
    std::chrono::milliseconds wait = kTrayRetryFirst;
    for (int i = 0; i < tries_ && wait < kTrayRetryLongest; ++i) wait *= 2;
    ++tries_;
    return std::min(wait, kTrayRetryLongest);
}

}  // namespace veltrane
