#pragma once
// The tray icon while the shell starts. Shell_NotifyIcon fails while the taskbar is not ready
// (at logon, the program may start before Explorer's notification area), and a taskbar that
// already existed broadcasts no "TaskbarCreated" later. So a failed add is tried again after a
// wait that doubles from kTrayRetryFirst up to kTrayRetryLongest, kTrayRetries times in all
// (some five minutes); after that only "TaskbarCreated" brings the icon. A success ends the
// tries; a later failure (a "TaskbarCreated" whose add fails) starts them afresh.
#include <chrono>
#include <optional>

namespace veltrane {

inline constexpr std::chrono::milliseconds kTrayRetryFirst{1000};
inline constexpr std::chrono::milliseconds kTrayRetryLongest{60000};
inline constexpr int kTrayRetries = 10;

class TrayRetry {
public:
    // An add failed: the wait before the next try, or none when the tries are used up.
    std::optional<std::chrono::milliseconds> failed();
    // An add succeeded.
    void succeeded() { tries_ = 0; }

private:
    int tries_ = 0;  // failed adds since the last success
};

}  // namespace veltrane
