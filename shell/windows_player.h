#pragma once
// The decisions behind the player's settings that only Windows makes: which virtual key is the
// aiming button, and the Run value of "start with Windows".
#include <string>
#include <string_view>

namespace veltrane {

// The virtual-key code of Settings.AimButton: VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2.
int aimButtonKey(std::string_view word);

// The key that GetAsyncKeyState must be asked for to read the logical button `key`.
// GetAsyncKeyState "checks on the state of the physical mouse buttons, not on the logical mouse
// buttons that the physical buttons are mapped to" (its reference, Remarks), and
// GetSystemMetrics(SM_SWAPBUTTON) is nonzero when left and right are swapped: then the
// player's right button is the physical left one (VK_RBUTTON ↔ VK_LBUTTON). Middle and side
// buttons are never swapped.
int physicalButtonKey(int key, bool swapped);

// The data of the Run value for the program at exePath: the quoted path and the argument.
std::string runValueData(std::string_view exePath);

// The program path that a Run value's data starts, quoted or not; empty when there is none.
std::string runValuePath(std::string_view data);

// Whether the Run value's data starts the program at exePath (paths compared without
// regard to ASCII letter case, as Windows compares them).
bool runValueStarts(std::string_view data, std::string_view exePath);

}  // namespace veltrane
