#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "linux/pointer_map.h"

namespace veltrane {
namespace {

// libinput's left-handed switch exchanges left and right in the driver, before the server's
// pointer mapping; the two together give what each physical button acts as.
TEST(PointerMap, LibinputSwapComesBeforeThePointerMapping) {
    using Map = std::vector<std::uint8_t>;
    const struct {
        const char* what;
        Map mapping;
        bool leftHanded;
        Map map;
    } cases[] = {
        {"right-handed", {1, 2, 3, 4, 5}, false, {1, 2, 3, 4, 5}},
        {"libinput left-handed", {1, 2, 3, 4, 5}, true, {3, 2, 1, 4, 5}},
        {"xmodmap left-handed", {3, 2, 1, 4, 5}, false, {3, 2, 1, 4, 5}},
        {"both: right-handed again", {3, 2, 1, 4, 5}, true, {1, 2, 3, 4, 5}},
        {"side buttons exchanged, libinput left-handed", {1, 2, 3, 4, 5, 6, 7, 9, 8}, true,
         {3, 2, 1, 4, 5, 6, 7, 9, 8}},
        {"no mapping, libinput left-handed", {}, true, {3, 2, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(composedButtonMap(c.mapping, c.leftHanded), c.map) << c.what;
}

}  // namespace
}  // namespace veltrane
