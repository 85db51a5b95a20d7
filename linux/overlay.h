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
    void hide();
    // Maps the window and raises it over every other.
    void showOnTop();
    // Whether some other window was stacked above this one since; a round trip to the server.
    bool covered() const;
    bool shown() const { return shown_; }
    unsigned long window() const { return window_; }

private:
    Overlay() = default;
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long colormap_ = 0;
    unsigned long pixmap_ = 0;
    void* visual_ = nullptr;
    int pixmapWidth_ = 0;
    int pixmapHeight_ = 0;
    bool shown_ = false;
    std::vector<std::uint8_t> pixels_;  // premultiplied BGRA of the last frame
};

}  // namespace veltrane
