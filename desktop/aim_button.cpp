#include "desktop/aim_button.h"

#include <array>

namespace veltrane {

ButtonSide buttonSide(std::string_view word) { return word == "physical" ? ButtonSide::Physical : ButtonSide::Logical; }

std::optional<int> aimButtonNumber(std::string_view aimButton) {
    if (aimButton == "right") return 3;
    if (aimButton == "middle") return 2;
    if (aimButton == "x1") return 8;
    if (aimButton == "x2") return 9;
    return std::nullopt;
}

int buttonToRead(int named, ButtonSide side, std::span<const std::uint8_t> map, ButtonReport report) {
    const bool sameTerms = (side == ButtonSide::Physical) == (report == ButtonReport::Physical);
    if (sameTerms) return named;
    if (side == ButtonSide::Physical) {
        // Logical reports: what the physical button acts as.
        const auto index = static_cast<std::size_t>(named - 1);
        return named >= 1 && index < map.size() && map[index] != 0 ? map[index] : named;
    }
    // Physical reports: the physical button that acts as the named one.
    for (std::size_t i = 0; i < map.size(); ++i)
        if (map[i] == named) return static_cast<int>(i + 1);
    return named;
}

std::span<const std::uint8_t> swapButtonMap(bool swapped) {
    static constexpr std::array<std::uint8_t, 3> kSwapped{3, 2, 1};
    return swapped ? std::span<const std::uint8_t>(kSwapped) : std::span<const std::uint8_t>();
}

}  // namespace veltrane
