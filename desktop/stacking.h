#pragma once
// Keeping the crosshair above other always-on-top windows without a timer at idle: whether
// anything really covers it, and how often the program may answer by raising it again.
//
// The system tells the program that the stacking may have changed (a new window in front, a
// window shown, a window moved in the z-order); each such event asks for one look, and one
// more a moment later. A window shown or moved starts a raise only when a window above the
// overlay can be seen over its rectangle, so windows that merely lie higher in the order
// (hidden, cloaked, input-only, elsewhere on the screen) never do; a new window in front raises
// it as it always has. A game that re-asserts its topmost place on every raise of ours would
// make the two programs take turns without end: raises are limited to a few within a second,
// after which the next look waits for the limit to let one through again.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

namespace veltrane {

// A rectangle of the virtual screen, right and bottom excluded.
struct ScreenRect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
};

// A window that lies above the overlay in the system's stacking order, as the host sees it.
struct WindowAbove {
    bool visible = false;    // shown (Windows: IsWindowVisible; X11: mapped and viewable)
    bool cloaked = false;    // kept off the screen by the compositor (Windows: DWMWA_CLOAKED)
    bool inputOnly = false;  // a window with no pixels of its own (X11: the InputOnly class)
    bool ownProcess = false;  // one of the program's own windows (its tray menu)
    ScreenRect bounds;
};

// Whether the rectangles share at least one pixel.
bool overlaps(const ScreenRect& a, const ScreenRect& b);

// Whether one of the windows above can be seen over `overlay`.
bool covered(std::span<const WindowAbove> above, const ScreenRect& overlay);

// Most raises within kRaiseWindow; the look after an event comes once more kFollowUp later,
// for a game that re-asserts its place a moment after it came to the front.
inline constexpr int kRaiseBurst = 4;
inline constexpr std::chrono::milliseconds kRaiseWindow{1000};
inline constexpr std::chrono::milliseconds kFollowUp{400};

class ZOrderWatch {
public:
    using Clock = std::chrono::steady_clock;
    enum class Cause {
        // Another window came to the front: the overlay is raised above it whatever the order
        // shows now, and once more at the follow-up (the program has always done this much;
        // where the system's order and the screen differ, as under Wine, it is what holds).
        Foreground,
        Change,  // a window was shown, or the z-order changed: raised only when covered
        Timer,   // the look once more that a step asked for
    };
    struct Step {
        bool raise = false;  // raise the overlay now
        // When to look once more (the host's one timer, replaced); none: no timer.
        std::optional<std::chrono::milliseconds> again;
    };
    // One look: `covered` as covered() found it now.
    Step look(Cause cause, bool covered, Clock::time_point now);

private:
    std::deque<Clock::time_point> raises_;  // the raises within the last kRaiseWindow
    std::optional<Clock::time_point> due_;   // the time the host's timer is set for
    bool foregroundDue_ = false;            // the look due raises as a foreground change does
};

}  // namespace veltrane
