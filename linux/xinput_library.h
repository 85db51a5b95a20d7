#pragma once
// The XInput 2 functions the aiming button needs, from libXi (the server's devices and their
// properties, on the program's Xlib connection) and libxcb-xinput (the pointer's buttons, on
// the poller's own connection). Both are loaded when aiming first starts, as libcrypto is at
// the first imported picture: their load alone keeps about 0.2 MiB of the idle program
// resident, and a player who never aims never needs them.
//   Result<const XInputLibrary*> xi = xinputLibrary();
//   if (xi) xi.value->queryPointer(connection, root, device);
// It brings linux/x11.h, so it comes after the project's other headers: XInput2.h declares
// its functions with Xlib's Status, which linux/x11.h takes back.
#include "model/error.h"

#include <X11/extensions/XInput2.h>
#include <xcb/xinput.h>

#include "linux/x11.h"

namespace veltrane {

struct XInputLibrary {
    decltype(&XIQueryDevice) queryDevice = nullptr;
    decltype(&XIFreeDeviceInfo) freeDeviceInfo = nullptr;
    decltype(&XIGetProperty) getProperty = nullptr;
    decltype(&xcb_input_xi_query_version) queryVersion = nullptr;
    decltype(&xcb_input_xi_query_version_reply) queryVersionReply = nullptr;
    decltype(&xcb_input_xi_query_device) queryDevices = nullptr;
    decltype(&xcb_input_xi_query_device_reply) queryDevicesReply = nullptr;
    decltype(&xcb_input_xi_query_device_infos_iterator) devicesBegin = nullptr;
    decltype(&xcb_input_xi_device_info_next) deviceNext = nullptr;
    decltype(&xcb_input_xi_query_pointer) queryPointer = nullptr;
    decltype(&xcb_input_xi_query_pointer_reply) queryPointerReply = nullptr;
    decltype(&xcb_input_xi_query_pointer_buttons) pointerButtons = nullptr;
    decltype(&xcb_input_xi_query_pointer_buttons_length) pointerButtonsLength = nullptr;
};

// The functions, loaded at the first call and kept for the program's life; an error with the
// loader's text when a library or one of its functions is missing.
[[nodiscard]] Result<const XInputLibrary*> xinputLibrary();

}  // namespace veltrane
