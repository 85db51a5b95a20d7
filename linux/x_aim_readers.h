#pragma once
// The X server's aiming readers for the poller (aim_poller.h): a mouse button through
// XIQueryPointer and a keyboard key through QueryKeymap (aim_buttons.h), each on a connection
// of its own, asked at the end of one period and read at the start of the next.
#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/aim_poll.h"
#include "model/error.h"

namespace veltrane {

// Reads `button` (as the server reports it, after its mapping) on $DISPLAY.
[[nodiscard]] Result<std::unique_ptr<AimReader>> buttonReader(int button);
// Reads whether any of `codes` (the key codes of the player's key; a modifier has one per
// side) is down on $DISPLAY.
[[nodiscard]] Result<std::unique_ptr<AimReader>> keyReader(std::vector<std::uint8_t> codes);

}  // namespace veltrane
