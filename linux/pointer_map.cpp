#include "linux/pointer_map.h"

#include <array>

#include "linux/xinput_library.h"

namespace veltrane {

std::vector<std::uint8_t> composedButtonMap(std::span<const std::uint8_t> mapping, bool leftHanded) {
    const std::size_t count = std::max<std::size_t>(mapping.size(), leftHanded ? 3 : 0);
    std::vector<std::uint8_t> map(count);
    for (std::size_t physical = 1; physical <= count; ++physical) {
        std::size_t device = physical;
        if (leftHanded && physical == 1) device = 3;
        else if (leftHanded && physical == 3) device = 1;
        map[physical - 1] = device <= mapping.size() ? mapping[device - 1] : static_cast<std::uint8_t>(device);
    }
    return map;
}

bool libinputLeftHanded(_XDisplay* display) {
    // Without the library no device can be asked; the core mapping still holds.
    const Result<const XInputLibrary*> library = xinputLibrary();
    if (!library) return false;
    const XInputLibrary& xi = *library.value;
    const Atom property = XInternAtom(display, "libinput Left Handed Enabled", True);
    if (property == None) return false;  // no device of this server has ever had it
    int count = 0;
    XIDeviceInfo* devices = xi.queryDevice(display, XIAllDevices, &count);
    if (!devices) return false;
    bool on = false;
    for (int i = 0; i < count && !on; ++i) {
        if (devices[i].use != XISlavePointer || !devices[i].enabled) continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (xi.getProperty(display, devices[i].deviceid, property, 0, 1, False, AnyPropertyType, &type, &format,
                          &items, &after, &data) == Success &&
            data) {
            on = format == 8 && items >= 1 && data[0] != 0;
        }
        if (data) XFree(data);
    }
    xi.freeDeviceInfo(devices);
    return on;
}

std::vector<std::uint8_t> pointerButtonMap(_XDisplay* display) {
    std::array<unsigned char, 256> mapping{};
    const int count = XGetPointerMapping(display, mapping.data(), static_cast<int>(mapping.size()));
    const std::span<const std::uint8_t> core(mapping.data(), static_cast<std::size_t>(std::max(count, 0)));
    return composedButtonMap(core, libinputLeftHanded(display));
}

}  // namespace veltrane
