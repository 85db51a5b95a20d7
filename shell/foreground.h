#pragma once
// Raising the overlay again when another window comes to the front: a game that just came to
// the front may have pushed itself into the topmost band.
namespace veltrane {

// Starts following the window in front. The system tells of each change (an out-of-context
// WinEvent hook for EVENT_SYSTEM_FOREGROUND, delivered through this thread's message loop:
// nothing is loaded into another process and no input is seen), so an idle program is never
// woken; where the hook is refused, the window in front is looked at every kTickPeriod
// instead. Window thread, once the overlay window exists.
void followForeground();

// The look of the polling way, at each of its timer's ticks.
void foregroundTick();

// At the end of the window: the hook or the timer goes.
void stopFollowingForeground();

}  // namespace veltrane
