#include "gamebar/widget_view.h"

#include <array>

#include "gamebar/frame_change.h"
#include "gamebar/frame_format.h"
#include "gamebar/texts.h"

namespace veltrane::gamebar {

namespace {

constexpr Color kHintColor{255, 240, 255, 242};
constexpr Thickness kHintMargin{12, 0, 12, 8};

}  // namespace

WidgetView::WidgetView(Ui& ui, FileApi& files)
    : ui_(ui),
      files_(files),
      image_(ui.createImage()),
      hint_(ui.createTextBlock()),
      timer_(ui.createDispatcherTimer()) {}

void WidgetView::start(const ActivationArgs& args) {
    auto window = ui_.currentWindow();
    std::shared_ptr<Frame> frame;
    buildTree(*window, frame);
    widget_ = ui_.createWidget(args, *window, *frame);
    framePath_ = ui_.localFolderPath() / kFrameFileName;

    timer_->setInterval(kPollInterval);
    timer_->onTick([weak = weak_from_this()] {
        if (auto view = weak.lock()) view->tick();
    });
    window->onClosed([view = shared_from_this()] { view->closed(); });

    // Watching starts before the first look, so that no frame written in between is missed.
    watchFrameFolder();
    // The first frame is in place before the window shows.
    poll();
    window->activate();
    timer_->start();
    center();
}

void WidgetView::buildTree(Window& window, std::shared_ptr<Frame>& frame) {
    frame = ui_.createFrame();
    auto grid = ui_.createGrid();
    // No element takes the pointer and none has a background, so the view catches no click
    // in the widget's rectangle; whether Game Bar's own window passes them on is the player's
    // click-through switch, which the hint names.
    frame->setIsHitTestVisible(false);
    grid->setIsHitTestVisible(false);

    image_->setHorizontalAlignment(HorizontalAlignment::Center);
    image_->setVerticalAlignment(VerticalAlignment::Center);
    image_->setIsHitTestVisible(false);
    hint_->setHorizontalAlignment(HorizontalAlignment::Center);
    hint_->setVerticalAlignment(VerticalAlignment::Bottom);
    hint_->setTextWrapping(TextWrapping::Wrap);
    hint_->setMargin(kHintMargin);
    hint_->setForeground(ui_.createSolidColorBrush(kHintColor));

    // The hint comes last, so it lies above the image where they overlap.
    grid->appendChild(image_);
    grid->appendChild(hint_);
    frame->setContent(grid);
    window.setContent(frame);
}

void WidgetView::watchFrameFolder() {
    try {
        watch_ = ui_.watchFolder(framePath_.parent_path(), [weak = weak_from_this()] {
            if (auto view = weak.lock()) view->tick();
        });
    } catch (const PlatformError&) {
        // Then the timer's poll alone notices a new frame, within 200 ms.
        watch_.reset();
    }
}

void WidgetView::poll() {
    // The stamp is taken before the file is opened: a frame renamed into place in between is
    // loaded under the older stamp, and the next poll, seeing another stamp, loads it again.
    auto seen = files_.stampOf(framePath_);
    switch (nextFrameFileStep(shown_, seen)) {
    case FrameFileStep::Clear: clear(); break;
    case FrameFileStep::Keep: break;
    case FrameFileStep::Load:
        // A file that cannot be loaded leaves everything as it was; its stamp is not
        // recorded, so the next poll tries it again.
        if (!load(seen.value)) return;
        break;
    }
    updateView();
}

void WidgetView::clear() {
    shown_.reset();
    image_->setSource(nullptr);
}

bool WidgetView::load(const FileStamp& stamp) {
    auto opened = files_.openShared(framePath_);
    if (!opened) return false;
    OpenFile file(files_, opened.value);

    std::array<std::uint8_t, kFrameHeaderBytes> headerBytes{};
    auto headerRead = files_.read(file.get(), headerBytes);
    if (!headerRead || headerRead.value != headerBytes.size()) return false;
    auto header = acceptFrameHeader(headerBytes);
    if (!header) return false;

    if (header->empty()) {
        image_->setSource(nullptr);
    } else {
        // The pixel block has the bitmap's own layout: it is read straight into its buffer.
        auto bitmap = ui_.createWriteableBitmap(header->width, header->height);
        auto buffer = bitmap->pixelBuffer();
        if (buffer.size() < header->pixelBytes()) return false;
        auto pixelsRead = files_.read(file.get(), buffer.first(header->pixelBytes()));
        if (!pixelsRead || pixelsRead.value != header->pixelBytes()) return false;
        bitmap->invalidate();
        image_->setSource(std::move(bitmap));
    }
    frameWidth_ = header->width;
    frameHeight_ = header->height;
    shown_ = stamp;
    return true;
}

void WidgetView::updateView() {
    if (hasFrame() && frameWidth_ != 0) {
        // One frame pixel per physical pixel, whatever the display scale.
        double rawPerView = ui_.rawPixelsPerViewPixel();
        image_->setWidth(frameWidth_ / rawPerView);
        image_->setHeight(frameHeight_ / rawPerView);
    }
    bool foreground = widget_->gameBarDisplayMode() == kDisplayModeForeground;
    hint_->setVisibility(foreground ? Visibility::Visible : Visibility::Collapsed);
    hint_->setText(hintLines(hasFrame(), centered_, widget_->clickThroughEnabled()));
    image_->setOpacity(widget_->requestedOpacity());
}

void WidgetView::tick() {
    try {
        poll();
    } catch (const PlatformError&) {
        // With no stamp recorded, the next tick loads the file again, whatever it is.
        clear();
    }
}

void WidgetView::center() {
    try {
        widget_->centerWindowAsync([view = shared_from_this()](bool succeeded) {
            if (!succeeded) view->centered_ = false;
        });
    } catch (const PlatformError&) {
        centered_ = false;
    }
}

void WidgetView::closed() {
    // When stopping fails the error goes back to the platform and the widget object stays.
    timer_->stop();
    watch_.reset();
    widget_.reset();
}

}  // namespace veltrane::gamebar
