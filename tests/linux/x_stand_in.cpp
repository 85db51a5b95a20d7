// Stands in, on a test's X display, for what lies around the overlay:
//   x_stand_in pattern <clicks-file>   a full-screen window in a test pattern (the "game"),
//                                      writing "x y button" to the file for each click it gets;
//                                      prints "ready" once it is on screen
//   x_stand_in monitors                splits the screen into two RandR monitors, LEFT
//                                      (primary) and RIGHT, as `xrandr --setmonitor` would
//   x_stand_in overlay                 prints "x y width height viewable" of the window whose
//                                      class is "veltrane", or nothing
//   x_stand_in grab-key <mods> <key>   grabs a combination first (mods: ctrl, shift, alt, super
//                                      joined by '+', e.g. "ctrl+shift"; key: a keysym name such
//                                      as F10), as another program holding it would; prints
//                                      "ready" and keeps it until its input closes
//   x_stand_in client <pid>            a window whose _NET_WM_PID is <pid>, listed in the root's
//                                      _NET_CLIENT_LIST and made _NET_ACTIVE_WINDOW, as a window
//                                      manager would; prints "ready". Each input line "clear"
//                                      sets no active window, "activate" this one again (each
//                                      answered "done"); the window goes when the input closes
//   x_stand_in window <x> <y> <w> <h> [input-only]
//                                      an override-redirect window of that place and size mapped
//                                      on top (grey, or InputOnly), as another overlay would;
//                                      prints "ready" and keeps it until its input closes
// Xlib only; the pattern's colours are the test's: PATTERN_RGB, and STRIPE_RGB on every
// 64th column band of 8 pixels.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr unsigned long kPattern = 0x285aa0;  // (40, 90, 160)
constexpr unsigned long kStripe = 0xe0c020;   // (224, 192, 32)

int pattern(Display* display, const char* clicksFile) {
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = kPattern;
    attributes.event_mask = ButtonPressMask | ExposureMask | StructureNotifyMask;
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, window, "stand-in game");
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, kStripe);
    XMapRaised(display, window);
    std::FILE* clicks = std::fopen(clicksFile, "a");
    if (!clicks) return 2;
    bool announced = false;
    for (;;) {
        XEvent event{};
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            for (int x = 0; x < width; x += 64) XFillRectangle(display, window, gc, x, 0, 8, static_cast<unsigned>(height));
            XSync(display, False);
            if (!announced) {
                std::printf("ready\n");
                std::fflush(stdout);
                announced = true;
            }
        } else if (event.type == ButtonPress) {
            std::fprintf(clicks, "%d %d %u\n", event.xbutton.x_root, event.xbutton.y_root, event.xbutton.button);
            std::fflush(clicks);
        }
    }
}

int monitors(Display* display) {
    const Window root = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    const struct {
        const char* name;
        int x, width;
        Bool primary;
    } wanted[] = {{"LEFT", 0, width / 2, True}, {"RIGHT", width / 2, width - width / 2, False}};
    for (const auto& w : wanted) {
        XRRMonitorInfo info{};
        info.name = XInternAtom(display, w.name, False);
        info.primary = w.primary;
        info.automatic = False;
        info.noutput = 0;
        info.x = w.x;
        info.y = 0;
        info.width = w.width;
        info.height = height;
        info.mwidth = w.width / 4;
        info.mheight = height / 4;
        XRRSetMonitor(display, root, &info);
    }
    XSync(display, False);
    int count = 0;
    XRRMonitorInfo* list = XRRGetMonitors(display, root, True, &count);
    for (int i = 0; i < count; ++i) {
        char* name = XGetAtomName(display, list[i].name);
        std::printf("%s %d %d %d %d%s\n", name, list[i].x, list[i].y, list[i].width, list[i].height,
                    list[i].primary ? " primary" : "");
        XFree(name);
    }
    XRRFreeMonitors(list);
    return 0;
}

int overlay(Display* display) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        XClassHint hint{};
        if (!XGetClassHint(display, children[i], &hint)) continue;
        const bool ours = hint.res_name && std::strcmp(hint.res_name, "veltrane") == 0;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        if (!ours) continue;
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, children[i], &attributes);
        std::printf("%d %d %d %d %d %s\n", attributes.x, attributes.y, attributes.width, attributes.height,
                    attributes.map_state == IsViewable ? 1 : 0, i + 1 == count ? "top" : "below");
        break;
    }
    if (children) XFree(children);
    return 0;
}

// Says "ready" once the server has done what was asked, and keeps it so until the input closes.
int readyUntilInputCloses(Display* display) {
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}

int grabKey(Display* display, const std::string& modifiers, const char* keyName) {
    unsigned mask = 0;
    for (std::size_t start = 0; start <= modifiers.size();) {
        const std::size_t end = std::min(modifiers.find('+', start), modifiers.size());
        const std::string name = modifiers.substr(start, end - start);
        if (name == "ctrl") mask |= ControlMask;
        else if (name == "shift") mask |= ShiftMask;
        else if (name == "alt") mask |= Mod1Mask;
        else if (name == "super") mask |= Mod4Mask;
        else if (!name.empty()) return 2;
        start = end + 1;
    }
    const KeySym symbol = XStringToKeysym(keyName);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0) return 2;
    XGrabKey(display, code, mask, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    return readyUntilInputCloses(display);
}

void setWindowList(Display* display, const char* name, const Window* windows, int count) {
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(windows), count);
}

int client(Display* display, long pid) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, 0, 0);
    const unsigned long pidValue = static_cast<unsigned long>(pid);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pidValue), 1);
    setWindowList(display, "_NET_CLIENT_LIST", &window, 1);
    setWindowList(display, "_NET_ACTIVE_WINDOW", &window, 1);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const Window none = 0;
        if (std::strncmp(line, "clear", 5) == 0) setWindowList(display, "_NET_ACTIVE_WINDOW", &none, 1);
        else if (std::strncmp(line, "activate", 8) == 0) setWindowList(display, "_NET_ACTIVE_WINDOW", &window, 1);
        else continue;
        XSync(display, False);
        std::printf("done\n");
        std::fflush(stdout);
    }
    setWindowList(display, "_NET_CLIENT_LIST", nullptr, 0);
    XDeleteProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False));
    XSync(display, False);
    return 0;
}

int window(Display* display, char** place, bool inputOnly) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x808080;
    const unsigned long mask = inputOnly ? CWOverrideRedirect : CWOverrideRedirect | CWBackPixel;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), std::atoi(place[0]), std::atoi(place[1]),
                                        static_cast<unsigned>(std::atoi(place[2])),
                                        static_cast<unsigned>(std::atoi(place[3])), 0, inputOnly ? 0 : CopyFromParent,
                                        inputOnly ? InputOnly : InputOutput, CopyFromParent, mask, &attributes);
    XMapRaised(display, window);
    return readyUntilInputCloses(display);
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    const std::string mode = argc > 1 ? argv[1] : "";
    int result = 2;
    if (mode == "pattern" && argc > 2) result = pattern(display, argv[2]);
    else if (mode == "monitors") result = monitors(display);
    else if (mode == "overlay") result = overlay(display);
    else if (mode == "grab-key" && argc > 3) result = grabKey(display, argv[2], argv[3]);
    else if (mode == "client" && argc > 2) result = client(display, std::atol(argv[2]));
    else if (mode == "window" && argc > 5) result = window(display, argv + 2, argc > 6 && std::string(argv[6]) == "input-only");
    else
        std::fprintf(stderr,
                     "usage: x_stand_in pattern <clicks-file> | monitors | overlay | grab-key <mods> <key> | "
                     "client <pid> | window <x> <y> <w> <h> [input-only]\n");
    XCloseDisplay(display);
    return result;
}
