// Start-up's clean-ups, shared by both programs.
#include <gtest/gtest.h>

#include <string>

#include "desktop/cleanup_stack.h"

namespace veltrane {
namespace {

TEST(CleanupStack, RunsInReverseOnceOnEveryWayOut) {
    std::string order;
    {
        CleanupStack cleanups;
        cleanups.push([&] { order += "a"; });
        cleanups.push([&] { order += "b"; });
        cleanups.push([&] { order += "c"; });
    }
    EXPECT_EQ(order, "cba");
    CleanupStack early;
    early.push([&] { order += "x"; });
    early.runAll();
    early.runAll();
    EXPECT_EQ(order, "cbax");
}

}  // namespace
}  // namespace veltrane
