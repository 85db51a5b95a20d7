#pragma once
// The decisions behind the player's settings that only Windows makes: which virtual key is the
// aiming button, and the Run value of "start with Windows".
#include <string>
#include <string_view>

namespace veltrane {

// The virtual-key code that GetAsyncKeyState reads for a physical button numbered as
// desktop/aim_button.h numbers them (1 VK_LBUTTON, 2 VK_MBUTTON, 3 VK_RBUTTON, 8 VK_XBUTTON1,
// 9 VK_XBUTTON2); 0 for another number. GetAsyncKeyState "checks on the state of the physical
// mouse buttons, not on the logical mouse buttons that the physical buttons are mapped to"
// (its reference, Remarks), so the button given here is a physical one.
int buttonVirtualKey(int button);

// The data of the Run value for the program at exePath: the quoted path and the argument.
std::string runValueData(std::string_view exePath);

// The program path that a Run value's data starts, quoted or not; empty when there is none.
std::string runValuePath(std::string_view data);

// Whether the Run value's data starts the program at exePath (paths compared without
// regard to ASCII letter case, as Windows compares them).
bool runValueStarts(std::string_view data, std::string_view exePath);

}  // namespace veltrane
