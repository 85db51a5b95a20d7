#pragma once
// The decisions behind the player's settings that only Windows makes: which virtual key is the
// aiming button, what XInput's answers mean, how an aiming sample travels in a window message,
// and the Run value of "start with Windows".
#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/aim_input.h"

namespace veltrane {

// The virtual-key code that GetAsyncKeyState reads for a physical button numbered as
// desktop/aim_button.h numbers them (1 VK_LBUTTON, 2 VK_MBUTTON, 3 VK_RBUTTON, 8 VK_XBUTTON1,
// 9 VK_XBUTTON2); 0 for another number. GetAsyncKeyState "checks on the state of the physical
// mouse buttons, not on the logical mouse buttons that the physical buttons are mapped to"
// (its reference, Remarks), so the button given here is a physical one.
int buttonVirtualKey(int button);

// XInput's answer for a controller slot, as XInputGetState's reference gives it: ERROR_SUCCESS
// with the state, ERROR_DEVICE_NOT_CONNECTED (1167) for an empty slot, another code for a
// failure. `buttons` is XINPUT_GAMEPAD's wButtons, the triggers its bLeftTrigger and
// bRightTrigger (0…255).
struct XInputReading {
    unsigned long result = 0;
    unsigned buttons = 0;
    int leftTrigger = 0;
    int rightTrigger = 0;
};
inline constexpr unsigned long kErrorDeviceNotConnected = 1167;
inline constexpr unsigned kXInputLeftShoulder = 0x0100;   // XINPUT_GAMEPAD_LEFT_SHOULDER
inline constexpr unsigned kXInputRightShoulder = 0x0200;  // XINPUT_GAMEPAD_RIGHT_SHOULDER

// The aiming sample of one reading: the control's state past the threshold, the slot empty,
// or XInput's failure with its code.
AimSample xinputSample(const XInputReading& reading, PadControl control, int threshold);

// An aiming sample in the poller's window message (kAimMessage) and back: wParam carries the
// poll's number and whether the input is down, lParam the device's state and, for a failure,
// XInput's code (the sample's words are made from it on the window's side).
struct AimMessageData {
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};
AimMessageData aimMessage(unsigned poll, const AimSample& sample, unsigned long code);
struct AimMessageReport {
    unsigned poll = 0;
    AimSample sample;
};
AimMessageReport aimReport(std::uintptr_t wParam, std::intptr_t lParam);

// The data of the Run value for the program at exePath: the quoted path and the argument.
std::string runValueData(std::string_view exePath);

// The program path that a Run value's data starts, quoted or not; empty when there is none.
std::string runValuePath(std::string_view data);

// Whether the Run value's data starts the program at exePath (paths compared without
// regard to ASCII letter case, as Windows compares them).
bool runValueStarts(std::string_view data, std::string_view exePath);

}  // namespace veltrane
