#include "linux/session_kind.h"

#include <string_view>

namespace veltrane {

bool waylandSession(const Environment& environment) {
    const char* display = environment("WAYLAND_DISPLAY");
    const char* type = environment("XDG_SESSION_TYPE");
    return (display && *display) || (type && std::string_view(type) == "wayland");
}

}  // namespace veltrane
