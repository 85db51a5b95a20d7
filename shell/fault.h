#pragma once
// Exceptions stop at the window procedure and at start-up's own calls: the window thread
// reports them in the editor's warning line and keeps running.
#include <functional>

namespace veltrane {

// Runs work on the window thread; an exception is reported, or, when it cannot be, the
// window is destroyed so that the message loop ends and the clean-ups run.
void guarded(const std::function<void()>& work) noexcept;

}  // namespace veltrane
