#include "aim_buttons.h"

#include <X11/extensions/XInput2.h>

#include <memory>
#include <string>

namespace veltrane {
namespace {

struct DeviceInfoFree {
    void operator()(XIDeviceInfo* info) const { XIFreeDeviceInfo(info); }
};

}  // namespace

std::optional<int> aimButtonNumber(std::string_view aimButton) {
    if (aimButton == "right") return 3;
    if (aimButton == "middle") return 2;
    if (aimButton == "x1") return 8;
    if (aimButton == "x2") return 9;
    return std::nullopt;
}

Result<AimButtons> AimButtons::open(::Display* display) {
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    int major = 2;
    int minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError) ||
        XIQueryVersion(display, &major, &minor) != Success || major < 2)
        return Result<AimButtons>::fail("X-сервер без расширения XInput 2: кнопку прицеливания не прочитать.");
    int count = 0;
    const std::unique_ptr<XIDeviceInfo, DeviceInfoFree> devices(XIQueryDevice(display, XIAllMasterDevices, &count));
    for (int i = 0; devices && i < count; ++i)
        if (devices.get()[i].use == XIMasterPointer) {
            AimButtons buttons;
            buttons.display_ = display;
            buttons.pointer_ = devices.get()[i].deviceid;
            return {buttons, std::nullopt};
        }
    return Result<AimButtons>::fail("у X-сервера нет указателя: кнопку прицеливания не прочитать.");
}

Result<bool> AimButtons::down(std::string_view aimButton) const {
    const std::optional<int> button = aimButtonNumber(aimButton);
    if (!button) return Result<bool>::fail("неизвестная кнопка прицеливания «" + std::string(aimButton) + "».");
    ::Window root = 0;
    ::Window child = 0;
    double rootX = 0, rootY = 0, x = 0, y = 0;
    XIButtonState buttons{};
    XIModifierState modifiers{};
    XIGroupState group{};
    // The master pointer stays as long as the server runs, so no error trap (two more round
    // trips a poll) guards this request. False only says that the pointer is on another
    // screen; the buttons are the device's and were read all the same.
    XIQueryPointer(display_, pointer_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &buttons,
                   &modifiers, &group);
    if (!buttons.mask) return Result<bool>::fail("состояние кнопок мыши не прочитать: X-сервер не ответил.");
    const bool held = *button < buttons.mask_len * 8 && XIMaskIsSet(buttons.mask, *button);
    XFree(buttons.mask);
    return {held, std::nullopt};
}

}  // namespace veltrane
