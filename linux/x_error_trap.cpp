#include "x_error_trap.h"

#include <X11/Xlib.h>

#include <mutex>

namespace veltrane::x11 {
namespace {

std::mutex trapMutex;
::Display* trappedDisplay = nullptr;
XErrorHandler previousHandler = nullptr;
std::vector<unsigned char> trappedErrors;

int onError(::Display* display, XErrorEvent* event) {
    if (display == trappedDisplay) {
        trappedErrors.push_back(event->error_code);
        return 0;
    }
    return previousHandler ? previousHandler(display, event) : 0;
}

}  // namespace

XErrorTrap::XErrorTrap(::Display* display) : display_(display) {
    trapMutex.lock();
    // Errors of requests made before the trap belong to whoever made them.
    XSync(display_, False);
    trappedDisplay = display_;
    trappedErrors.clear();
    previousHandler = XSetErrorHandler(onError);
}

XErrorTrap::~XErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previousHandler);
    trappedDisplay = nullptr;
    previousHandler = nullptr;
    trapMutex.unlock();
}

const std::vector<unsigned char>& XErrorTrap::sync() {
    XSync(display_, False);
    return trappedErrors;
}

}  // namespace veltrane::x11
