#include "pad_events.h"

namespace veltrane {
namespace {

bool has(std::span<const unsigned char> mask, unsigned bit) {
    return bit / 8 < mask.size() && ((mask[bit / 8] >> (bit % 8)) & 1U) != 0;
}

struct Choice {
    unsigned type, code;
};

}  // namespace

std::optional<PadSource> padSource(PadControl control, const std::optional<PadCapabilities>& capabilities) {
    Choice choices[3] = {};
    int count = 0;
    switch (control) {
        case PadControl::LeftTrigger:
            choices[0] = {EV_ABS, ABS_Z}, choices[1] = {EV_ABS, ABS_HAT2Y}, choices[2] = {EV_KEY, BTN_TL2};
            count = 3;
            break;
        case PadControl::RightTrigger:
            choices[0] = {EV_ABS, ABS_RZ}, choices[1] = {EV_ABS, ABS_HAT2X}, choices[2] = {EV_KEY, BTN_TR2};
            count = 3;
            break;
        case PadControl::LeftBumper: choices[0] = {EV_KEY, BTN_TL}, count = 1; break;
        case PadControl::RightBumper: choices[0] = {EV_KEY, BTN_TR}, count = 1; break;
    }
    if (!capabilities) return PadSource{choices[0].type, choices[0].code, 0, choices[0].type == EV_ABS ? 255 : 1};
    for (int i = 0; i < count; ++i) {
        const Choice& choice = choices[i];
        if (has(choice.type == EV_ABS ? capabilities->axes : capabilities->keys, choice.code))
            return PadSource{choice.type, choice.code, 0, 1};
    }
    return std::nullopt;
}

PadSource withRange(PadSource source, const std::optional<input_absinfo>& info) {
    if (source.type != EV_ABS) return source;
    source.minimum = info ? info->minimum : 0;
    source.maximum = info ? info->maximum : 255;
    return source;
}

void PadDecoder::take(const input_event& event) {
    if (event.type == EV_SYN && event.code == SYN_DROPPED) lost_ = true;
    // Until the device's next report after a drop, its events are a part of a lost whole.
    if (lost_) return;
    if (event.type == source_.type && event.code == source_.code) value_ = event.value;
}

bool PadDecoder::down() const {
    if (source_.type == EV_KEY) return value_ != 0;  // 1 pressed, 2 repeated
    return triggerHeld(value_, source_.minimum, source_.maximum, threshold_);
}

}  // namespace veltrane
