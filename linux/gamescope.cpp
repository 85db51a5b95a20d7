#include "linux/gamescope.h"

#include "linux/x11.h"

namespace veltrane {

bool gamescopeDisplay(::Display* display) {
    const Atom server = XInternAtom(display, "GAMESCOPE_XWAYLAND_SERVER_ID", True);
    if (server == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int read = XGetWindowProperty(display, DefaultRootWindow(display), server, 0, 1, False, XA_CARDINAL, &type,
                                        &format, &count, &after, &data);
    if (data) XFree(data);
    return read == Success && type == XA_CARDINAL && count == 1;
}

void markGamescopeOverlay(::Display* display, unsigned long window) {
    const Atom overlay = XInternAtom(display, "GAMESCOPE_EXTERNAL_OVERLAY", False);
    const long on = 1;
    XChangeProperty(display, window, overlay, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&on), 1);
}

}  // namespace veltrane
