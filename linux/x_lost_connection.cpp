#include "linux/x_lost_connection.h"

#include <mutex>

#include "linux/x11.h"

namespace veltrane {
namespace {

// Called first on a break; Xlib's own prints "X connection to … broken". The program says
// what happened itself, once the loop is left.
int quietly(::Display*) { return 0; }

// Called next: returning (libX11 1.8 and later) leaves the connection marked as failed
// instead of ending the process.
void markLost(::Display*, void* lost) {
    if (lost) static_cast<std::atomic<bool>*>(lost)->store(true);
}

}  // namespace

void surviveLostConnection(::Display* display, std::atomic<bool>* lost) {
    static std::once_flag once;
    std::call_once(once, [] { XSetIOErrorHandler(quietly); });
    XSetIOErrorExitHandler(display, markLost, lost);
}

}  // namespace veltrane
