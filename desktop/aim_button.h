#pragma once
// Which mouse button the aiming poller reads. Buttons are numbered as X numbers them (1 left,
// 2 middle, 3 right, 8 and 9 the side ones); a pointer map tells for each physical button the
// logical one it acts as (map[p - 1] for physical p; a button past its end maps to itself),
// which is how both systems describe a left-handed mouse: Windows' swap is the map {3, 2, 1},
// X's pointer mapping is the map itself.
//
// The player's setting names a logical button ("right": whatever acts as the right one, after
// the system's swap) or a physical one (the right-hand key of the mouse, whatever the system
// makes of it). Games that read raw input see physical buttons and ignore the swap, so a
// left-handed player who did not rebind in such a game fires with the physical left button,
// which the swap calls "right".
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace veltrane {

enum class ButtonSide { Logical, Physical };
// What the host's call that reads the buttons reports: physical buttons (GetAsyncKeyState)
// or logical ones (X, which applies the pointer mapping before it answers).
enum class ButtonReport { Physical, Logical };

// The setting's word: "physical" is Physical, anything else (the default "logical") Logical.
ButtonSide buttonSide(std::string_view word);

// The number of an AimButton name as settings.json stores it: "right" 3, "middle" 2, "x1" 8,
// "x2" 9; none for another name.
std::optional<int> aimButtonNumber(std::string_view aimButton);

// The button, in the terms the host's reader reports, that is the named button on the side the
// player chose. A logical button read from physical reports is the physical button that maps to
// it (the first one; itself when none does); a physical one read from logical reports is what
// the map makes of it.
int buttonToRead(int named, ButtonSide side, std::span<const std::uint8_t> map, ButtonReport report);

// Windows' pointer map: left and right exchanged while SM_SWAPBUTTON is set, else none.
std::span<const std::uint8_t> swapButtonMap(bool swapped);

}  // namespace veltrane
