#pragma once
// Whether the player's aiming button is held, read by asking the server for the pointer's
// button state (XIQueryPointer on the master pointer): no grab, no event selection, nothing
// that reads other programs' input, like GetAsyncKeyState on Windows. XInput2 rather than the
// core XQueryPointer, whose mask stops at button 5 and so has no side buttons (8, 9).
// Use from the aiming poller's own thread with a Display of its own (XOpenDisplay there; a
// connection shared between threads needs XInitThreads before anything else):
//   Result<AimButtons> aim = AimButtons::open(display);          // once, when aiming is on
//   Result<bool> held = aim.value.down(settings.AimButton);       // every poll, one round trip
// The server applies the pointer mapping (xmodmap's "pointer = 3 2 1", a desktop's left-handed
// switch) before it reports the state, so "right" is the button that acts as the right one.
#include <optional>
#include <string_view>

#include "model/error.h"
#include "x_display.h"

namespace veltrane {

// The logical button number of an AimButton name as settings.json stores it: "right" 3,
// "middle" 2, "x1" 8, "x2" 9; none for another name.
std::optional<int> aimButtonNumber(std::string_view aimButton);

class AimButtons {
public:
    // Checks that the server has XInput 2 and finds its first master pointer.
    [[nodiscard]] static Result<AimButtons> open(::Display* display);
    AimButtons() = default;

    // Whether the named button is held now; an error for a name aimButtonNumber does not know.
    [[nodiscard]] Result<bool> down(std::string_view aimButton) const;

private:
    ::Display* display_ = nullptr;
    int pointer_ = 0;  // XInput device id of the master pointer
};

}  // namespace veltrane
