#pragma once
// Keeping the crosshair above games that push themselves into the topmost band: when the
// system says the stacking may have changed, the windows above the overlay are looked at, and
// the overlay is raised only when one of them is seen over it (desktop/stacking.h decides).
namespace veltrane {

// Starts following the stacking. The system tells of a new window in front
// (EVENT_SYSTEM_FOREGROUND), a window shown (EVENT_OBJECT_SHOW) and a change of the z-order
// (EVENT_OBJECT_REORDER), through out-of-context WinEvent hooks delivered by this thread's
// message loop: nothing is loaded into another process, no input is seen, and an idle program
// is never woken. Where the hooks are refused, the window in front is looked at every
// kTickPeriod instead. Window thread, once the overlay window exists.
void followForeground();

// The look of the polling way, at each of its timer's ticks.
void foregroundTick();

// The look once more that the last look asked for (its timer, kStackTimerId).
void stackingTimer();

// At the end of the window: the hooks and the timers go.
void stopFollowingForeground();

}  // namespace veltrane
