#include <gtest/gtest.h>

#include "model/displays.h"

namespace veltrane {
namespace {

Display display(const char* id, bool primary, std::int64_t left) { return Display{id, 1920, 1080, primary, left, 0}; }

// Each row: the displays, the state's Monitor, and the Left of the display chosen (-1: none,
// all fields zero).
TEST(ChosenDisplay, ExactIdThenLastPrimaryThenAtOriginThenFirstThenNone) {
    const std::vector<Display> two = {display("\\\\.\\DISPLAY1", true, 0), display("\\\\.\\DISPLAY2", false, 1920)};
    const std::vector<Display> twoPrimaries = {display("\\\\.\\DISPLAY1", true, 0), display("\\\\.\\DISPLAY2", false, 1920),
                                               display("\\\\.\\DISPLAY3", true, 3840), display("\\\\.\\DISPLAY2", false, 5760)};
    const std::vector<Display> noPrimary = {display("\\\\.\\DISPLAY1", false, -1280), display("\\\\.\\DISPLAY2", false, 0)};
    // wlroots' XWayland marks no monitor primary and lists them in no set order.
    const std::vector<Display> noneAtOrigin = {display("HEADLESS-2", false, 3840), display("HEADLESS-1", false, 1920)};
    const std::vector<Display> belowOrigin = {Display{"B", 1920, 1080, false, 0, 1080}, Display{"A", 1920, 1080, false, 0, 0}};
    const struct {
        const char* what;
        std::vector<Display> displays;
        const char* monitor;
        std::int64_t left;
    } cases[] = {
        {"no monitor at all", {}, "", -1},
        {"no monitor at all, one chosen", {}, "\\\\.\\DISPLAY1", -1},
        {"none chosen: the primary", two, "", 0},
        {"the chosen one", two, "\\\\.\\DISPLAY2", 1920},
        {"the chosen one missing: the primary", two, "\\\\.\\DISPLAY9", 0},
        {"names compare byte for byte", two, "\\\\.\\display2", 0},
        {"the first of two with the chosen name", twoPrimaries, "\\\\.\\DISPLAY2", 1920},
        {"two primaries: the last", twoPrimaries, "", 3840},
        {"no primary: the one at the origin, where a primary would be", noPrimary, "", 0},
        {"no primary, none at the origin: the first", noneAtOrigin, "", 3840},
        {"no primary, the chosen one there", noPrimary, "\\\\.\\DISPLAY2", 0},
    };
    EXPECT_EQ(chosenDisplay(belowOrigin, "").ID, "A");
    for (const auto& c : cases) {
        const Display chosen = chosenDisplay(c.displays, c.monitor);
        if (c.left == -1) {
            EXPECT_EQ(chosen, Display{}) << c.what;
        } else {
            EXPECT_EQ(chosen.Left, c.left) << c.what;
            EXPECT_EQ(chosen.Width, 1920) << c.what;
        }
    }
}

}  // namespace
}  // namespace veltrane
