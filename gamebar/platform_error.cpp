#include "gamebar/platform_error.h"

#include <cstdio>

namespace veltrane::gamebar {

namespace {

std::string describe(HResult code) {
    char text[40];
    std::snprintf(text, sizeof text, "platform error 0x%08X", static_cast<unsigned>(code));
    return text;
}

}  // namespace

PlatformError::PlatformError(HResult code) : code_(code), text_(describe(code)) {}

}  // namespace veltrane::gamebar
