#pragma once
// The overlay on X: an override-redirect window on a 32-bit ARGB visual, so the window manager
// leaves it alone and a compositor blends it over what lies below, with an empty input shape,
// so that every click goes to the window below.
#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/refresh_logic.h"
#include "images/image.h"
#include "model/error.h"

struct _XDisplay;

namespace veltrane {

class Overlay {
public:
    // Creates the window, unmapped. Fails with a Russian text when the server has no ARGB
    // visual or no XFixes.
    [[nodiscard]] static Result<std::unique_ptr<Overlay>> create(_XDisplay* display);
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // Puts the frame into the window, sized to it and centred on centre. The pixels become the
    // window's background, so the server repaints exposures without asking this program.
    [[nodiscard]] Status compose(const Image& frame, ScreenPoint centre);
    // Whether a compositor blends the window. Without one the window is cut to the crosshair
    // (desktop/bounding_shape.h) and the last frame is put again in that form.
    [[nodiscard]] Status setComposited(bool composited);
    void hide();
    // Maps the window and raises it over every other.
    void showOnTop();
    // Whether some other window was stacked above this one since; a round trip to the server.
    bool covered() const;
    bool shown() const { return shown_; }
    bool shapes() const { return shapes_; }
    // The window the crosshair is drawn in; under gamescope, a child of the window that covers
    // the screen.
    unsigned long window() const { return window_; }

private:
    Overlay() = default;
    [[nodiscard]] Status put();
    unsigned long makeWindow(unsigned long parent, int width, int height);
    // The top-level window: the cover under gamescope, else the crosshair's own.
    unsigned long top() const { return cover_ ? cover_ : window_; }
    void shape();
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long cover_ = 0;
    unsigned long colormap_ = 0;
    unsigned long pixmap_ = 0;
    void* visual_ = nullptr;
    int pixmapWidth_ = 0;
    int pixmapHeight_ = 0;
    bool shown_ = false;
    bool shapes_ = false;      // the server has the SHAPE extension
    bool composited_ = true;   // until the compositor check says otherwise
    Image frame_;              // the last frame and its centre, for a change of composition
    ScreenPoint centre_{};
    std::vector<std::uint8_t> pixels_;  // the last frame as the window's BGRA pixels
};

}  // namespace veltrane
