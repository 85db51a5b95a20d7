#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "desktop/aim_button.h"

namespace veltrane {
namespace {

TEST(AimButton, SideWords) {
    EXPECT_EQ(buttonSide("physical"), ButtonSide::Physical);
    EXPECT_EQ(buttonSide("logical"), ButtonSide::Logical);
    // Files from before the choice hold no word at all.
    EXPECT_EQ(buttonSide(""), ButtonSide::Logical);
}

// Every cell of side × what the host reads × mouse: the right-hand setting of a right-handed
// mouse, of one swapped by Windows or X (left and right exchanged), and of a mapping that only
// moves the side buttons (8 ↔ 9).
TEST(AimButton, TheButtonToReadForEverySideReaderAndMap) {
    const std::vector<std::uint8_t> none;
    const std::vector<std::uint8_t> swapped{3, 2, 1};
    const std::vector<std::uint8_t> sides{1, 2, 3, 4, 5, 6, 7, 9, 8};
    const struct {
        const char* what;
        int named;
        ButtonSide side;
        const std::vector<std::uint8_t>& map;
        ButtonReport report;
        int read;
    } cases[] = {
        // Windows (GetAsyncKeyState: physical keys).
        {"right, logical, right-handed, Windows", 3, ButtonSide::Logical, none, ButtonReport::Physical, 3},
        {"right, logical, swapped, Windows", 3, ButtonSide::Logical, swapped, ButtonReport::Physical, 1},
        {"right, physical, swapped, Windows", 3, ButtonSide::Physical, swapped, ButtonReport::Physical, 3},
        {"right, physical, right-handed, Windows", 3, ButtonSide::Physical, none, ButtonReport::Physical, 3},
        {"middle, logical, swapped, Windows", 2, ButtonSide::Logical, swapped, ButtonReport::Physical, 2},
        {"x1, logical, swapped, Windows", 8, ButtonSide::Logical, swapped, ButtonReport::Physical, 8},
        {"x2, physical, swapped, Windows", 9, ButtonSide::Physical, swapped, ButtonReport::Physical, 9},
        // X (the server reports logical buttons).
        {"right, logical, right-handed, X", 3, ButtonSide::Logical, none, ButtonReport::Logical, 3},
        {"right, logical, swapped, X", 3, ButtonSide::Logical, swapped, ButtonReport::Logical, 3},
        {"right, physical, swapped, X", 3, ButtonSide::Physical, swapped, ButtonReport::Logical, 1},
        {"right, physical, right-handed, X", 3, ButtonSide::Physical, none, ButtonReport::Logical, 3},
        {"x1, physical, sides exchanged, X", 8, ButtonSide::Physical, sides, ButtonReport::Logical, 9},
        {"x1, logical, sides exchanged, Windows-like reader", 8, ButtonSide::Logical, sides, ButtonReport::Physical, 9},
        {"x2, logical, sides exchanged, X", 9, ButtonSide::Logical, sides, ButtonReport::Logical, 9},
        {"x2, physical, map shorter than the button, X", 9, ButtonSide::Physical, swapped, ButtonReport::Logical, 9},
    };
    for (const auto& c : cases) EXPECT_EQ(buttonToRead(c.named, c.side, c.map, c.report), c.read) << c.what;
}

TEST(AimButton, WindowsSwapIsLeftAndRightExchanged) {
    EXPECT_TRUE(swapButtonMap(false).empty());
    const auto swapped = swapButtonMap(true);
    EXPECT_EQ(std::vector<std::uint8_t>(swapped.begin(), swapped.end()), (std::vector<std::uint8_t>{3, 2, 1}));
}

}  // namespace
}  // namespace veltrane
