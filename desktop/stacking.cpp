#include "desktop/stacking.h"

#include <algorithm>

namespace veltrane {

bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    // An empty rectangle shares no pixel with anything.
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool covered(std::span<const WindowAbove> above, const ScreenRect& overlay) {
    return std::any_of(above.begin(), above.end(), [&](const WindowAbove& window) {
        return window.visible && !window.cloaked && !window.inputOnly && !window.ownProcess &&
               overlaps(window.bounds, overlay);
    });
}

ZOrderWatch::Step ZOrderWatch::look(Cause cause, bool covered, Clock::time_point now) {
    using std::chrono::ceil;
    using std::chrono::milliseconds;
    while (!raises_.empty() && now - raises_.front() >= kRaiseWindow) raises_.pop_front();
    const bool fromForeground = cause == Cause::Foreground || (cause == Cause::Timer && foregroundDue_);
    if (cause == Cause::Timer) {
        due_.reset();
        foregroundDue_ = false;
    }
    const bool wanted = covered || fromForeground;
    Step step;
    std::optional<Clock::time_point> next;
    if (wanted && static_cast<int>(raises_.size()) < kRaiseBurst) {
        step.raise = true;
        raises_.push_back(now);
    } else if (wanted) {
        next = raises_.front() + kRaiseWindow;  // the first moment the limit lets a raise through
    }
    // While the limit holds, a look before it lets go could not raise: the follow-up waits too.
    if (cause != Cause::Timer && !next) next = now + kFollowUp;
    if (!next) return step;
    if (fromForeground) foregroundDue_ = true;
    // A timer already set for sooner stays; the host's one timer is replaced only to come earlier.
    if (due_ && *due_ <= *next) return step;
    due_ = next;
    step.again = std::max(milliseconds(1), ceil<milliseconds>(*next - now));
    return step;
}

}  // namespace veltrane
