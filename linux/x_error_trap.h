#pragma once
// Xlib reports a refused request later and through one handler for the whole process, whose
// default ends the program. XErrorTrap catches the errors of one display's requests made while
// it lives, so a refusal becomes a value: make the requests, then call sync(), which waits
// for the server's answer to all of them. Errors of other displays go on to the handler that
// was there before. One trap at a time per process: a second one on another thread waits for
// the first to go; never set one while another lives on the same thread (it would wait forever).
#include <vector>

#include "x_display.h"

namespace veltrane::x11 {

class XErrorTrap {
public:
    explicit XErrorTrap(::Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits until the server has handled every request made so far and gives the error codes
    // it sent back (BadAccess, BadWindow, ...) since the trap was set, in order; empty when none.
    const std::vector<unsigned char>& sync();

private:
    ::Display* display_;
};

}  // namespace veltrane::x11
