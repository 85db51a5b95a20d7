#pragma once
// A controller's aiming input as its event device reports it (the kernel's gamepad layout):
// which event carries the player's trigger or bumper, and what the events mean. Pure: the
// device's answers come in as values, so tables test every decision without a device.
#include <linux/input.h>

#include <optional>
#include <span>

#include "desktop/aim_input.h"

namespace veltrane {

// What the device says it has: which absolute axes and which keys (bit n of the masks as
// EVIOCGBIT fills them), or nothing where it does not answer (a stand-in that is no device).
struct PadCapabilities {
    std::span<const unsigned char> axes;
    std::span<const unsigned char> keys;
};

// The event that carries a control, and where a trigger's travel runs.
struct PadSource {
    unsigned type = EV_KEY;  // EV_ABS for an analog trigger, EV_KEY for a button
    unsigned code = BTN_TL;
    int minimum = 0;
    int maximum = 1;
    bool operator==(const PadSource&) const = default;
};

// Where the layout puts a control on this device: the left trigger is ABS_Z on the common
// pads (Xbox, PlayStation), ABS_HAT2Y where the layout's analog form is used, BTN_TL2 where
// it is only a button; the right one ABS_RZ, ABS_HAT2X, BTN_TR2; the bumpers BTN_TL and BTN_TR.
// A device that does not answer gets the common pads' form. None when it has no such control.
// The range is filled in later (padRange).
std::optional<PadSource> padSource(PadControl control, const std::optional<PadCapabilities>& capabilities);

// A trigger's range as the device reports it (EVIOCGABS), or the common pads' 0…255 where it
// does not answer.
PadSource withRange(PadSource source, const std::optional<input_absinfo>& info);

// The state of one control, kept over the device's events.
class PadDecoder {
public:
    PadDecoder() = default;
    PadDecoder(PadSource source, int threshold, int value) : source_(source), threshold_(threshold), value_(value) {}
    // Takes one event; a SYN_DROPPED (the device's buffer ran over) asks for the state anew.
    void take(const input_event& event);
    // The events were dropped and the value must be read from the device again (resync()).
    bool lost() const { return lost_; }
    void resync(int value) {
        value_ = value;
        lost_ = false;
    }
    bool down() const;
    int value() const { return value_; }
    const PadSource& source() const { return source_; }

private:
    PadSource source_;
    int threshold_ = 20;
    int value_ = 0;
    bool lost_ = false;
};

}  // namespace veltrane
