#pragma once
// Whether the player's aiming button or key is held, read by asking the server for the pointer's
// button state (XInput 2's XIQueryPointer on the master pointer) or for the keyboard's state
// (the core QueryKeymap, XQueryKeymap's request): no grab, no event selection,
// nothing that reads other programs' input, like GetAsyncKeyState on Windows. XInput 2 rather
// than the core QueryPointer, whose mask stops at button 5 and so has no side buttons (8, 9).
// Through XCB on a connection of its own, so that the poller's waits never hold the main
// loop's Xlib connection, and a question can be sent now and its answer read later.
//   Result<AimButtons> aim = AimButtons::open(nullptr);   // $DISPLAY, once when aiming is on
//   aim.value.ask();  ...  Result<bool> held = aim.value.held(3);
// The server applies the pointer mapping (xmodmap's "pointer = 3 2 1", a desktop's left-handed
// switch) before it reports the state, so button 3 is the one that acts as the right one.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "desktop/aim_button.h"
#include "model/error.h"

struct xcb_connection_t;

namespace veltrane {
struct XInputLibrary;
}

namespace veltrane {

class AimButtons {
public:
    // Connects to the display named (null: $DISPLAY), checks that the server has XInput 2 and
    // finds its first master pointer.
    [[nodiscard]] static Result<AimButtons> open(const char* displayName);

    // Sends the question; held() reads its answer.
    void ask();
    // Whether `button` was held when the server answered the last ask() (waits for the answer
    // when it is not here yet; asks first when nothing was asked). An error when the server
    // is gone.
    [[nodiscard]] Result<bool> held(int button);
    // The same for the keyboard: which keys are down, by their key codes. held() and keysHeld()
    // each read the answer to their own question.
    void askKeys();
    // Whether any of `codes` was down when the server answered the last askKeys().
    [[nodiscard]] Result<bool> keysHeld(std::span<const std::uint8_t> codes);
    // ask() and held() for a button by its settings name, one round trip; an error for a name
    // aimButtonNumber does not know.
    [[nodiscard]] Result<bool> down(std::string_view aimButton);

private:
    struct Disconnect {
        void operator()(xcb_connection_t* connection) const;
    };
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    const XInputLibrary* xi_ = nullptr;  // loaded by open()
    unsigned root_ = 0;
    int pointer_ = 0;  // XInput device id of the master pointer
    std::optional<unsigned> asked_;      // the sequence number of the question not yet answered
    std::optional<unsigned> askedKeys_;  // likewise, of the keyboard's
};

}  // namespace veltrane
