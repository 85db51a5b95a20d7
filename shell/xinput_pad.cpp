#include "shell/xinput_pad.h"

#include <string>

namespace veltrane {

Result<XInputPad> XInputPad::load() {
    XInputPad pad;
    pad.library_ = win32::Library(LoadLibraryExW(L"xinput1_4.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!pad.library_)
        return Result<XInputPad>::fail("xinput1_4.dll не загрузить (ошибка " + std::to_string(GetLastError()) +
                                       "): геймпад для прицеливания не прочитать.");
    // GetProcAddress returns FARPROC, which only a cast turns into the function it is.
    pad.getState_ = reinterpret_cast<GetState>(
        reinterpret_cast<void*>(GetProcAddress(pad.library_.get(), "XInputGetState")));
    if (!pad.getState_) return Result<XInputPad>::fail("в xinput1_4.dll нет XInputGetState: геймпад для прицеливания не прочитать.");
    return {std::move(pad), std::nullopt};
}

XInputReading XInputPad::ask(DWORD slot) const {
    State state{};
    XInputReading reading;
    reading.result = getState_(slot, &state);
    reading.buttons = state.gamepad.buttons;
    reading.leftTrigger = state.gamepad.leftTrigger;
    reading.rightTrigger = state.gamepad.rightTrigger;
    return reading;
}

AimSample XInputPad::read(PadControl control, int threshold, std::chrono::steady_clock::time_point now,
                          unsigned long& code) {
    if (slot_) {
        const XInputReading reading = ask(*slot_);
        code = reading.result;
        if (reading.result == 0) return xinputSample(reading, control, threshold);
        // Gone (or failing): looked for again, from the first slot, after a pause.
        slot_.reset();
        looks_.lost(xinputSample(reading, control, threshold), now);
        absentCode_ = reading.result;
        return looks_.absent();
    }
    if (!looks_.lookNow(now)) {
        code = absentCode_;
        return looks_.absent();
    }
    absentCode_ = kErrorDeviceNotConnected;
    for (DWORD slot = 0; slot < 4; ++slot) {
        const XInputReading reading = ask(slot);
        if (reading.result == 0) {
            slot_ = slot;
            code = 0;
            return xinputSample(reading, control, threshold);
        }
        if (reading.result != kErrorDeviceNotConnected) absentCode_ = reading.result;
    }
    code = absentCode_;
    looks_.found(xinputSample({absentCode_, 0, 0, 0}, control, threshold));
    return looks_.absent();
}

}  // namespace veltrane
