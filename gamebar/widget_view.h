#pragma once
// One Game Bar widget window: a transparent surface with the crosshair frame in its centre,
// kept in step with the frame file, and a hint line at its bottom edge. The file is looked
// at when its folder reports a change and every 200 ms, which also follows Game Bar's
// display mode and opacity.
//
// Owned through shared references: the window's Closed handler and, while it runs, the
// centring request hold it; the timer's Tick handler holds it only weakly.
// Everything runs on the view's UI thread; there is no lock.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "gamebar/file_api.h"
#include "gamebar/platform.h"

namespace veltrane::gamebar {

inline constexpr TimeSpan kPollInterval = std::chrono::milliseconds(200);
inline constexpr const char* kFrameFileName = "reticle.bin";

class WidgetView : public std::enable_shared_from_this<WidgetView> {
public:
    // ui and files outlive every view.
    WidgetView(Ui& ui, FileApi& files);

    // Builds the element tree in the current window, creates Game Bar's widget object from
    // the activation, watches the frame's folder, shows the first frame, starts the timer
    // and asks for centring.
    void start(const ActivationArgs& args);
    // Loads the frame file when it is another file than the one shown (frame_change.h),
    // then sizes the image, sets the hint and follows the requested opacity. Throws
    // PlatformError.
    void poll();
    // Asks Game Bar to centre the widget window; returns at once.
    void center();

    bool hasFrame() const { return shown_.has_value(); }
    bool centered() const { return centered_; }
    // Whether the folder's changes reach poll; without that only the timer does.
    bool watching() const { return watch_ != nullptr; }
    const std::optional<FileStamp>& shownStamp() const { return shown_; }
    std::uint32_t frameWidth() const { return frameWidth_; }
    std::uint32_t frameHeight() const { return frameHeight_; }
    const std::filesystem::path& framePath() const { return framePath_; }

private:
    void buildTree(Window& window, std::shared_ptr<Frame>& frame);
    void watchFrameFolder();
    void tick();
    void closed();
    void clear();
    // The frame file into the image, or false when the file cannot be opened or is rejected
    // (then nothing of the view has changed).
    bool load(const FileStamp& stamp);
    void updateView();

    Ui& ui_;
    FileApi& files_;

    // Released in reverse order when the last strong reference goes.
    std::shared_ptr<Widget> widget_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<TextBlock> hint_;
    std::shared_ptr<DispatcherTimer> timer_;
    std::unique_ptr<FolderWatch> watch_;
    std::optional<FileStamp> shown_;
    std::uint32_t frameWidth_ = 0;
    std::uint32_t frameHeight_ = 0;
    bool centered_ = true;
    std::filesystem::path framePath_;
};

}  // namespace veltrane::gamebar
