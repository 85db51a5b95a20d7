#pragma once
// What X makes of each physical mouse button (desktop/aim_button.h's pointer map), from the
// two places a left-handed setting lives on X: the core pointer mapping (xmodmap's
// "pointer = 3 2 1", a desktop that swaps through it) and libinput's "libinput Left Handed
// Enabled" property of a pointer device (GNOME's and KDE's left-handed switch under X), which
// swaps left and right in the driver, before the mapping.
#include <cstdint>
#include <span>
#include <vector>

struct _XDisplay;

namespace veltrane {

// The map of a mouse whose driver swaps left and right when leftHanded, followed by the core
// pointer mapping (mapping[b - 1] is the logical button of device button b).
std::vector<std::uint8_t> composedButtonMap(std::span<const std::uint8_t> mapping, bool leftHanded);

// Whether some pointer device of the server has libinput's left-handed property switched on.
bool libinputLeftHanded(_XDisplay* display);

// The server's map: its core pointer mapping after libinput's swap where a device has it on.
std::vector<std::uint8_t> pointerButtonMap(_XDisplay* display);

}  // namespace veltrane
