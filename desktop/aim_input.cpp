#include "desktop/aim_input.h"

#include "desktop/texts.h"
#include "model/aim_keys.h"

namespace veltrane {
namespace {

PadControl padControl(std::string_view word) {
    if (word == "rt") return PadControl::RightTrigger;
    if (word == "lb") return PadControl::LeftBumper;
    if (word == "rb") return PadControl::RightBumper;
    return PadControl::LeftTrigger;
}

std::string deviceWarning(const AimSample& sample, bool seen) {
    switch (sample.state) {
        case DeviceState::Present: return {};
        case DeviceState::Missing: return seen ? texts::kPadGone : texts::kPadMissing;
        case DeviceState::Denied: return texts::kPadDenied + sample.detail;
        case DeviceState::Failed: return texts::kPadFailed + sample.detail;
    }
    return {};
}

}  // namespace

AimInput aimInput(const Settings& settings) {
    AimInput input;
    if (settings.AimDevice == "key") input.device = AimDevice::Key;
    else if (settings.AimDevice == "pad") input.device = AimDevice::Pad;
    input.button = aimButtonNumber(settings.AimButton).value_or(3);
    input.side = buttonSide(settings.AimButtonMapping);
    input.key = aimKeyCode(settings.AimKey).value_or(kVkShift);
    input.pad = padControl(settings.AimPad);
    input.threshold = static_cast<int>(settings.AimThreshold);
    return input;
}

bool triggerHeld(int value, int minimum, int maximum, int threshold) {
    if (maximum <= minimum) return value > minimum;
    // In 64 bits: a range can span all of int.
    const long long travel = static_cast<long long>(value) - minimum;
    return travel * 100 >= static_cast<long long>(threshold) * (static_cast<long long>(maximum) - minimum);
}

std::optional<AimSample> AimSampler::sample(AimSample now) {
    if (now.state != DeviceState::Present) now.down = false;
    if (last_ && now == *last_) return std::nullopt;
    last_ = now;
    return now;
}

bool AimDeviceWatch::take(const AimSample& sample) {
    const bool present = sample.state == DeviceState::Present;
    seen_ = seen_ || present;
    const bool held = present && sample.down;
    std::string warning = deviceWarning(sample, seen_);
    const bool changed = held != held_ || warning != warning_;
    held_ = held;
    warning_ = std::move(warning);
    return changed;
}

}  // namespace veltrane
