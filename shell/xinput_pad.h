#pragma once
// The controller the player aims with, read through XInput from the system's own
// xinput1_4.dll (loaded from the system folder only, so no copy beside the program or on the
// path can stand in for it): XInputGetState, a question about the controller's state that
// changes nothing, hooks nothing and reaches no other process. The slots 0…3 are asked in
// turn while none is connected, once every kPadLookPeriod ("for performance reasons, don't
// call XInputGetState for an 'empty' user slot every frame", XInputGetState's reference);
// the slot found is then asked every period until it reports the controller gone.
#include <windows.h>

#include <chrono>
#include <optional>

#include "desktop/aim_input.h"
#include "model/error.h"
#include "shell/win32/handles.h"
#include "shell/windows_player.h"

namespace veltrane {

class XInputPad {
public:
    // Loads xinput1_4.dll from the system folder; an error when it or XInputGetState is missing.
    [[nodiscard]] static Result<XInputPad> load();

    // The control's state now; `code` gets XInput's answer (kErrorDeviceNotConnected while
    // no slot holds a controller).
    AimSample read(PadControl control, int threshold, std::chrono::steady_clock::time_point now, unsigned long& code);

    // When the next reading asks XInput anything: the next look while no slot holds a controller.
    std::chrono::steady_clock::time_point due(std::chrono::steady_clock::time_point next) const {
        return slot_ ? next : looks_.due(next);
    }

private:
    XInputReading ask(DWORD slot) const;

    // XInputGetState as its reference declares it, with the records declared here:
    // XINPUT_STATE is a DWORD packet number and XINPUT_GAMEPAD (WORD buttons, BYTE left and
    // right triggers, four SHORT thumb axes).
    struct Gamepad {
        WORD buttons;
        BYTE leftTrigger;
        BYTE rightTrigger;
        SHORT thumbs[4];
    };
    struct State {
        DWORD packet;
        Gamepad gamepad;
    };
    static_assert(sizeof(Gamepad) == 12 && sizeof(State) == 16, "XINPUT_GAMEPAD and XINPUT_STATE as documented");
    using GetState = DWORD(WINAPI*)(DWORD, State*);

    win32::Library library_;
    GetState getState_ = nullptr;
    std::optional<DWORD> slot_;  // the slot of the controller found
    PadLooks looks_;
    unsigned long absentCode_ = kErrorDeviceNotConnected;
};

}  // namespace veltrane
