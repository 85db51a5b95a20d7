#include "linux/xinput_library.h"

#include <dlfcn.h>

#include <string>

namespace veltrane {
namespace {

// The sonames of the versions the headers describe (libxi6, libxcb-xinput0).
constexpr char kXi[] = "libXi.so.6";
constexpr char kXcbXInput[] = "libxcb-xinput.so.0";

class Loaded {
public:
    Loaded() {
        // Kept until the process ends: the functions are called from the poller's thread too,
        // and a library unloaded under it would be a crash, not a saving.
        void* xi = open(kXi);
        void* xcb = open(kXcbXInput);
        if (!missing_.empty()) return;
        find(xi, "XIQueryDevice", functions_.queryDevice);
        find(xi, "XIFreeDeviceInfo", functions_.freeDeviceInfo);
        find(xi, "XIGetProperty", functions_.getProperty);
        find(xcb, "xcb_input_xi_query_version", functions_.queryVersion);
        find(xcb, "xcb_input_xi_query_version_reply", functions_.queryVersionReply);
        find(xcb, "xcb_input_xi_query_device", functions_.queryDevices);
        find(xcb, "xcb_input_xi_query_device_reply", functions_.queryDevicesReply);
        find(xcb, "xcb_input_xi_query_device_infos_iterator", functions_.devicesBegin);
        find(xcb, "xcb_input_xi_device_info_next", functions_.deviceNext);
        find(xcb, "xcb_input_xi_query_pointer", functions_.queryPointer);
        find(xcb, "xcb_input_xi_query_pointer_reply", functions_.queryPointerReply);
        find(xcb, "xcb_input_xi_query_pointer_buttons", functions_.pointerButtons);
        find(xcb, "xcb_input_xi_query_pointer_buttons_length", functions_.pointerButtonsLength);
    }

    Result<const XInputLibrary*> get() const {
        if (!missing_.empty()) return Result<const XInputLibrary*>::fail(missing_);
        return {&functions_, std::nullopt};
    }

private:
    void* open(const char* name) {
        void* module = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!module && missing_.empty()) {
            const char* why = dlerror();
            missing_ = why ? why : name;
        }
        return module;
    }

    template <typename Function>
    void find(void* module, const char* name, Function& function) {
        function = reinterpret_cast<Function>(dlsym(module, name));
        if (!function && missing_.empty()) missing_ = std::string(name) + ": нет такой функции";
    }

    XInputLibrary functions_;
    std::string missing_;  // why the functions cannot be had
};

}  // namespace

Result<const XInputLibrary*> xinputLibrary() {
    static const Loaded loaded;
    return loaded.get();
}

}  // namespace veltrane
