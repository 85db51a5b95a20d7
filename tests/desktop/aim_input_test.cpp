// The aiming input's decisions that both programs share: which input the settings name, when
// a trigger counts as held, and which samples the poller reports.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "desktop/aim_input.h"

namespace veltrane {
namespace {

TEST(AimInput, TheSettingsNameTheInput) {
    Settings mouse;  // an older file: the right mouse button, as before
    const AimInput right = aimInput(mouse);
    EXPECT_EQ(right.device, AimDevice::Mouse);
    EXPECT_EQ(right.button, 3);
    EXPECT_EQ(right.side, ButtonSide::Logical);

    Settings key;
    key.AimDevice = "key";
    key.AimKey = "ctrl";
    EXPECT_EQ(aimInput(key).device, AimDevice::Key);
    EXPECT_EQ(aimInput(key).key, 0x11u);
    key.AimKey = "F";
    EXPECT_EQ(aimInput(key).key, 0x46u);

    const struct {
        const char* word;
        PadControl control;
    } pads[] = {{"lt", PadControl::LeftTrigger}, {"rt", PadControl::RightTrigger},
                {"lb", PadControl::LeftBumper}, {"rb", PadControl::RightBumper}};
    for (const auto& pad : pads) {
        Settings s;
        s.AimDevice = "pad";
        s.AimPad = pad.word;
        s.AimThreshold = 95;
        const AimInput input = aimInput(s);
        EXPECT_EQ(input.device, AimDevice::Pad) << pad.word;
        EXPECT_EQ(input.pad, pad.control) << pad.word;
        EXPECT_EQ(input.threshold, 95) << pad.word;
    }
}

// The common pads' 0…255 triggers at the edges of the threshold, other ranges, and devices
// that report none.
TEST(AimInput, ATriggerIsHeldAtItsThresholdAndPast) {
    const struct {
        int value, minimum, maximum, threshold;
        bool held;
    } cases[] = {
        {0, 0, 255, 20, false},     {50, 0, 255, 20, false},    {51, 0, 255, 20, true},  // 20 % of 255 is 51
        {255, 0, 255, 20, true},    {243, 0, 255, 95, true},    {242, 0, 255, 95, false},
        {12, 0, 255, 5, false},     {13, 0, 255, 5, true},
        {0, 0, 1023, 50, false},    {511, 0, 1023, 50, false},  {512, 0, 1023, 50, true},  // 10-bit triggers
        {-32768, -32768, 32767, 20, false}, {-19661, -32768, 32767, 20, true},  // a centred axis
        {-19662, -32768, 32767, 20, false},
        {INT_MIN, INT_MIN, INT_MAX, 50, false}, {0, INT_MIN, INT_MAX, 50, true},  // no overflow
        {1, 0, 0, 20, true},        {0, 0, 0, 20, false},       {5, 9, 3, 20, false},  // no range
    };
    for (const auto& c : cases)
        EXPECT_EQ(triggerHeld(c.value, c.minimum, c.maximum, c.threshold), c.held)
            << c.value << " in " << c.minimum << "…" << c.maximum << " at " << c.threshold << " %";
}

TEST(AimInput, TheSamplerReportsTheFirstSampleAndThenEachChangeOnce) {
    const AimSample up{DeviceState::Present, false, ""}, down{DeviceState::Present, true, ""};
    const AimSample missing{DeviceState::Missing, false, ""}, missingDown{DeviceState::Missing, true, ""};
    const AimSample denied{DeviceState::Denied, false, "a"}, deniedOther{DeviceState::Denied, false, "b"};
    const std::vector<AimSample> samples{up, up, down, down, missingDown, missing, missing, down,
                                         up, denied, denied, deniedOther};
    AimSampler sampler;
    std::vector<AimSample> reported;
    for (const AimSample& sample : samples)
        if (std::optional<AimSample> change = sampler.sample(sample)) reported.push_back(*change);
    // A missing device is never down, so the two missing samples are one.
    EXPECT_EQ(reported, (std::vector<AimSample>{up, down, missing, down, up, denied, deniedOther}));
}

}  // namespace
}  // namespace veltrane
