#pragma once
// The decisions of the refresh cycle, apart from the platform calls that carry them out: which
// monitor, where the frame goes, when to render again, what the editor's warning line says.
#include <chrono>
#include <cstdint>
#include <exception>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "images/image.h"
#include "model/displays.h"
#include "model/error.h"
#include "model/profile.h"

namespace veltrane {

struct ScreenPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const ScreenPoint&) const = default;
};


// Monitor centre plus the user's offset; halves toward zero.
ScreenPoint frameCentre(const Display& display, std::int64_t offsetX, std::int64_t offsetY);

// Top-left corner of a width × height frame centred on centre, as the 32-bit values that
// window positions take (UpdateLayeredWindow, XMoveWindow).
struct WindowOrigin {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const WindowOrigin&) const = default;
};
WindowOrigin frameOrigin(ScreenPoint centre, int width, int height);

// The warning line: a render error, one space, then the output message (the space stays
// even when the message is empty).
std::string joinDrawError(const std::optional<std::string>& renderError, const std::string& message);

// The warning-line text for an exception that the window thread caught.
std::string faultText(std::exception_ptr fault);

// The five-second highlight started by Ctrl+Alt+F9; a default time point means none.
class Beacon {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kLength{5};

    void start(Clock::time_point now) { until_ = now + kLength; }
    void stop() { until_ = {}; }
    bool on(Clock::time_point now) const { return until_ != Clock::time_point{} && now < until_; }
    // While on: the time until it is off, rounded up to whole milliseconds.
    std::optional<std::chrono::milliseconds> left(Clock::time_point now) const;
    // True once, at the first call strictly after the end; the highlight is then over.
    bool expire(Clock::time_point now);

private:
    Clock::time_point until_{};
};

// When the picture must be drawn again although nothing happens: the live frame's end, the
// highlight's end and, while the widget's frame file cannot be written, its next try every
// `retry`; the earliest of them. None when nothing is due: an idle program is never woken.
std::optional<std::chrono::milliseconds> nextRefresh(std::optional<std::chrono::milliseconds> liveLeft,
                                                     std::optional<std::chrono::milliseconds> highlightLeft,
                                                     bool widgetFailed, std::chrono::milliseconds retry);

// What a refresh does to the world; each program and the tests provide one.
class RefreshOutput {
public:
    virtual ~RefreshOutput() = default;
    virtual Result<Image> raster(bool highlight, const Profile& profile) = 0;
    virtual void hide() = 0;
    virtual Status writeFrame(const Image* frame) = 0;
    virtual Status deleteFrame() = 0;
    // Puts the frame into the overlay window centred on centre.
    virtual Status compose(const Image& frame, ScreenPoint centre) = 0;
    // Shows the window on top of the topmost band without moving or activating it.
    virtual void showOnTop() = 0;
};

// The refresh cycle's memory: the last frames with what they were rendered from, and the
// frame-file flags. Lives on the thread that owns the overlay for the whole run.
class RefreshCycle {
public:
    // Frames kept: the one on screen and the one that a press of the aiming button brings.
    static constexpr std::size_t kKeptFrames = 2;

    // One refresh over a copy of the state; returns the text for App.drawError.
    std::string run(const State& state, const Display& display, bool highlight, RefreshOutput& output);
    // Renders the profile's frame ahead, unless it is kept already, so that a switch to it
    // (the aiming profile at a press, the everyday one at the release) costs no render. The
    // frame on screen stays kept; a render that fails keeps nothing and is left to the refresh
    // that shows the profile.
    void prepare(const Profile& profile, RefreshOutput& output);

    bool widgetFailed() const { return widgetFailed_; }
    bool frameWritten() const { return frameWritten_; }

private:
    const Image* picture(const State& state, bool highlight, RefreshOutput& output,
                         std::optional<std::string>& renderError);
    std::string toGameBar(const Image* image, RefreshOutput& output);
    std::string toOverlay(const Image* image, ScreenPoint centre, RefreshOutput& output);

    struct Rendered {
        Profile profile;
        bool highlight = false;
        Image image;
    };
    // The kept frame of the pair, moved to the front (the latest used first); none when not kept.
    const Image* kept(const Profile& profile, bool highlight);
    const Image* keep(const Profile& profile, bool highlight, Image image);

    std::list<Rendered> rendered_;  // a list: a kept frame stays where it is while others come and go
    bool frameWritten_ = true;  // a frame file from an earlier run may still exist
    bool widgetFailed_ = false;
};


}  // namespace veltrane
