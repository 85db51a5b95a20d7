// XInput from the system's own xinput1_4.dll, under Wine: with no controller, every slot
// answers ERROR_DEVICE_NOT_CONNECTED, and the slots are asked again only once a look period
// has passed.
#include <gtest/gtest.h>

#include "shell/xinput_pad.h"

namespace veltrane {
namespace {

TEST(XInputPad, NoControllerIsMissingAndLookedForAtTheLowRate) {
    Result<XInputPad> pad = XInputPad::load();
    ASSERT_TRUE(pad) << pad.error->text;
    const auto now = std::chrono::steady_clock::now();
    for (const auto at : {now, now + std::chrono::milliseconds(8), now + kPadLookPeriod}) {
        unsigned long code = 0;
        EXPECT_EQ(pad.value.read(PadControl::LeftTrigger, 20, at, code), (AimSample{DeviceState::Missing, false, {}}));
        EXPECT_EQ(code, kErrorDeviceNotConnected);
    }
}

}  // namespace
}  // namespace veltrane
