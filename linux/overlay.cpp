#include "linux/overlay.h"

#include <cstring>
#include <vector>

#include "desktop/bounding_shape.h"
#include "desktop/premultiply.h"
#include "desktop/stacking.h"
#include "linux/gamescope.h"
#include "linux/texts.h"
#include "linux/x11.h"

namespace veltrane {

Result<std::unique_ptr<Overlay>> Overlay::create(_XDisplay* display) {
    using Made = Result<std::unique_ptr<Overlay>>;
    int fixesEvent = 0, fixesError = 0;
    if (!XFixesQueryExtension(display, &fixesEvent, &fixesError)) return Made::fail(texts::kNoXFixes);
    XVisualInfo wanted{};
    const int screen = DefaultScreen(display);
    if (!XMatchVisualInfo(display, screen, 32, TrueColor, &wanted)) return Made::fail(texts::kNoArgbVisual);
    std::unique_ptr<Overlay> overlay(new Overlay());
    overlay->display_ = display;
    overlay->visual_ = wanted.visual;
    int shapeEvent = 0, shapeError = 0;
    overlay->shapes_ = XShapeQueryExtension(display, &shapeEvent, &shapeError);
    const Window root = RootWindow(display, screen);
    overlay->colormap_ = XCreateColormap(display, root, wanted.visual, AllocNone);
    overlay->window_ = overlay->makeWindow(root, 1, 1);
    if (gamescopeDisplay(display)) {
        // gamescope stretches an overlay window to the whole output, so the window covers the
        // screen (transparent) and the crosshair is a child of it, at its place on the screen.
        overlay->cover_ = overlay->makeWindow(root, DisplayWidth(display, screen), DisplayHeight(display, screen));
        markGamescopeOverlay(display, overlay->cover_);
        XReparentWindow(display, overlay->window_, overlay->cover_, 0, 0);
        XMapWindow(display, overlay->window_);
    }
    return {std::move(overlay), {}};
}

unsigned long Overlay::makeWindow(unsigned long parent, int width, int height) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = 1;
    attributes.colormap = colormap_;
    attributes.border_pixel = 0;
    attributes.background_pixel = 0;  // transparent black until the first frame
    const Window window = XCreateWindow(display_, parent, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                        32, InputOutput, static_cast<Visual*>(visual_),
                                        CWOverrideRedirect | CWColormap | CWBorderPixel | CWBackPixel, &attributes);
    // WM_NAME is Latin-1 by the ICCCM, so it carries the Latin name; the Russian one goes in
    // _NET_WM_NAME, which is UTF-8.
    XStoreName(display_, window, "Veltrane");
    static constexpr char kName[] = "Велтрейн";
    XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False),
                    XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kName), sizeof kName - 1);
    XClassHint hint{const_cast<char*>("veltrane"), const_cast<char*>("Veltrane")};
    XSetClassHint(display_, window, &hint);
    // No input shape at all: the pointer passes through to whatever lies below.
    const XserverRegion empty = XFixesCreateRegion(display_, nullptr, 0);
    XFixesSetWindowShapeRegion(display_, window, ShapeInput, 0, 0, empty);
    XFixesDestroyRegion(display_, empty);
    return window;
}

Overlay::~Overlay() {
    if (!display_) return;
    if (pixmap_) XFreePixmap(display_, pixmap_);
    XDestroyWindow(display_, window_);
    if (cover_) XDestroyWindow(display_, cover_);
    XFreeColormap(display_, colormap_);
    XFlush(display_);
}

Status Overlay::compose(const Image& frame, ScreenPoint centre) {
    if (frame.width <= 0 || frame.height <= 0) return Error{texts::kEmptyFrame};
    frame_ = frame;
    centre_ = centre;
    return put();
}

Status Overlay::setComposited(bool composited) {
    if (composited == composited_) return {};
    composited_ = composited;
    return frame_.width > 0 ? put() : Status{};
}

Status Overlay::put() {
    const Image& frame = frame_;
    pixels_.resize(static_cast<std::size_t>(frame.width) * frame.height * 4);
    if (composited_ || !shapes_) premultiplyToBgra(frame, pixels_.data());
    else opaqueToBgra(frame, pixels_.data());
    if (!pixmap_ || pixmapWidth_ != frame.width || pixmapHeight_ != frame.height) {
        if (pixmap_) XFreePixmap(display_, pixmap_);
        pixmap_ = XCreatePixmap(display_, window_, static_cast<unsigned>(frame.width),
                                static_cast<unsigned>(frame.height), 32);
        pixmapWidth_ = frame.width;
        pixmapHeight_ = frame.height;
    }
    // The image's byte order is the client's: the premultiplied BGRA bytes are the 32-bit
    // pixel 0xAARRGGBB read little-endian, and Xlib swaps for a server of the other order.
    XImage* image = XCreateImage(display_, static_cast<Visual*>(visual_), 32, ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels_.data()), static_cast<unsigned>(frame.width),
                                 static_cast<unsigned>(frame.height), 32, frame.width * 4);
    if (!image) return Error{texts::kNoFrameMemory};
    image->byte_order = LSBFirst;
    GC gc = XCreateGC(display_, pixmap_, 0, nullptr);
    XPutImage(display_, pixmap_, gc, image, 0, 0, 0, 0, static_cast<unsigned>(frame.width),
              static_cast<unsigned>(frame.height));
    XFreeGC(display_, gc);
    image->data = nullptr;  // the pixels belong to pixels_, not to XDestroyImage
    XDestroyImage(image);
    const WindowOrigin origin = frameOrigin(centre_, frame.width, frame.height);
    XSetWindowBackgroundPixmap(display_, window_, pixmap_);
    XMoveResizeWindow(display_, window_, origin.x, origin.y, static_cast<unsigned>(frame.width),
                      static_cast<unsigned>(frame.height));
    shape();
    XClearWindow(display_, window_);
    return {};
}

void Overlay::shape() {
    if (!shapes_) return;
    if (composited_) {
        XShapeCombineMask(display_, window_, ShapeBounding, 0, 0, None, ShapeSet);  // the whole window again
        return;
    }
    const std::vector<ShapeRect> cut = boundingShape(frame_);
    std::vector<XRectangle> rectangles;
    rectangles.reserve(cut.size());
    for (const ShapeRect& r : cut)
        rectangles.push_back({static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.width),
                              static_cast<unsigned short>(r.height)});
    XShapeCombineRectangles(display_, window_, ShapeBounding, 0, 0, rectangles.data(), static_cast<int>(rectangles.size()),
                            ShapeSet, YXBanded);
}

void Overlay::hide() {
    if (!shown_) return;
    XUnmapWindow(display_, top());
    shown_ = false;
    XFlush(display_);
}

void Overlay::showOnTop() {
    XMapRaised(display_, top());
    shown_ = true;
    XFlush(display_);
}

namespace {

ScreenRect bounds(const XWindowAttributes& a) {
    return {a.x, a.y, a.x + a.width + 2 * a.border_width, a.y + a.height + 2 * a.border_width};
}

}  // namespace

bool Overlay::covered() const {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return false;
    // Bottom to top: a window after this one lies above it. Only one that shows pixels where
    // the crosshair is covers it (desktop/stacking.h): an InputOnly window or another overlay
    // beside it does not, and raising over those would start a raise fight with their owners.
    XWindowAttributes self{};
    const bool placed = XGetWindowAttributes(display_, window_, &self);
    std::vector<WindowAbove> above;
    bool seen = false;
    for (unsigned i = 0; i < count && placed; ++i) {
        if (children[i] == top()) {
            seen = true;
            continue;
        }
        XWindowAttributes attributes{};
        if (!seen || !XGetWindowAttributes(display_, children[i], &attributes)) continue;
        WindowAbove window;
        window.visible = attributes.map_state == IsViewable;
        window.inputOnly = attributes.c_class == InputOnly;
        window.bounds = bounds(attributes);
        above.push_back(window);
    }
    if (children) XFree(children);
    return placed && veltrane::covered(above, bounds(self));
}

}  // namespace veltrane
