#pragma once
// Fakes of the widget's UI platform: elements that only remember what was set, a timer that
// ticks when told, a window that closes when told, and a widget object whose centring
// request completes when told. Failures are injected per operation.
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "gamebar/platform.h"

namespace veltrane::gamebar::fakes {

inline constexpr HResult kInjected = static_cast<HResult>(0x887A0005);

struct FakeBrush : SolidColorBrush {
    explicit FakeBrush(Color c) : color(c) {}
    Color color;
};

struct FakeBitmap : WriteableBitmap {
    FakeBitmap(std::uint32_t w, std::uint32_t h, std::size_t capacity) : width(w), height(h), pixels(capacity) {}
    std::span<std::uint8_t> pixelBuffer() override { return pixels; }
    void invalidate() override { invalidated = true; }
    std::uint32_t width, height;
    std::vector<std::uint8_t> pixels;
    bool invalidated = false;
};

struct FakeImage : Image {
    void setHorizontalAlignment(HorizontalAlignment v) override { horizontal = v; }
    void setVerticalAlignment(VerticalAlignment v) override { vertical = v; }
    void setIsHitTestVisible(bool v) override { hitTestVisible = v; }
    void setSource(std::shared_ptr<WriteableBitmap> b) override { source = std::dynamic_pointer_cast<FakeBitmap>(b); }
    void setWidth(double v) override { width = v; }
    void setHeight(double v) override { height = v; }
    void setOpacity(double v) override { opacity = v; }
    HorizontalAlignment horizontal = HorizontalAlignment::Stretch;
    VerticalAlignment vertical = VerticalAlignment::Stretch;
    bool hitTestVisible = true;
    std::shared_ptr<FakeBitmap> source;
    double width = NAN, height = NAN, opacity = 1.0;
};

struct FakeTextBlock : TextBlock {
    void setText(const std::string& t) override { text = t; }
    void setHorizontalAlignment(HorizontalAlignment v) override { horizontal = v; }
    void setVerticalAlignment(VerticalAlignment v) override { vertical = v; }
    void setTextWrapping(TextWrapping v) override { wrapping = v; }
    void setMargin(Thickness v) override { margin = v; }
    void setForeground(std::shared_ptr<SolidColorBrush> b) override { foreground = std::dynamic_pointer_cast<FakeBrush>(b); }
    void setVisibility(Visibility v) override { visibility = v; }
    std::string text;
    HorizontalAlignment horizontal = HorizontalAlignment::Stretch;
    VerticalAlignment vertical = VerticalAlignment::Stretch;
    TextWrapping wrapping = TextWrapping::NoWrap;
    Thickness margin;
    std::shared_ptr<FakeBrush> foreground;
    Visibility visibility = Visibility::Visible;
};

struct FakeGrid : Grid {
    void setIsHitTestVisible(bool v) override { hitTestVisible = v; }
    void appendChild(std::shared_ptr<UIElement> c) override { children.push_back(std::move(c)); }
    bool hitTestVisible = true;
    std::vector<std::shared_ptr<UIElement>> children;
};

struct FakeFrame : Frame {
    void setIsHitTestVisible(bool v) override { hitTestVisible = v; }
    void setContent(std::shared_ptr<UIElement> c) override { content = std::move(c); }
    bool hitTestVisible = true;
    std::shared_ptr<UIElement> content;
};

struct FakeTimer : DispatcherTimer {
    void setInterval(TimeSpan v) override { interval = v; }
    void onTick(std::function<void()> h) override { handler = std::move(h); }
    void start() override { running = true; }
    void stop() override {
        if (stopFails) throw PlatformError(kInjected);
        running = false;
    }
    // What the dispatcher does at each interval.
    void fire() {
        if (running && handler) handler();
    }
    TimeSpan interval{};
    std::function<void()> handler;
    bool running = false;
    bool stopFails = false;
};

struct FakeWindow : Window {
    void setContent(std::shared_ptr<UIElement> c) override { content = std::move(c); }
    void activate() override { ++activations; }
    void onClosed(std::function<void()> h) override { closedHandlers.push_back(std::move(h)); }
    // The platform runs the handlers once and drops them afterwards.
    void close() {
        auto handlers = std::move(closedHandlers);
        closedHandlers.clear();
        for (auto& h : handlers) h();
    }
    std::shared_ptr<UIElement> content;
    int activations = 0;
    std::vector<std::function<void()>> closedHandlers;
};

struct FakeWidget : Widget {
    std::int32_t gameBarDisplayMode() override { return displayMode; }
    double requestedOpacity() override {
        if (opacityFails) throw PlatformError(kInjected);
        return opacity;
    }
    bool clickThroughEnabled() override { return clickThrough; }
    void centerWindowAsync(std::function<void(bool)> completion) override {
        if (requestFails) throw PlatformError(kInjected);
        pending.push_back(std::move(completion));
    }
    // The platform's continuation on the UI thread.
    void completeCentering(bool succeeded) {
        auto completion = std::move(pending.front());
        pending.pop_front();
        completion(succeeded);
    }
    std::int32_t displayMode = kDisplayModeForeground;
    double opacity = 1.0;
    bool clickThrough = true;
    bool opacityFails = false;
    bool requestFails = false;
    std::deque<std::function<void(bool)>> pending;
};

// The watch of one folder; the test calls report() as the platform would on a change.
struct FakeFolderWatch : FolderWatch {
    struct Shared {
        std::filesystem::path folder;
        std::function<void()> changed;
        bool alive = false;
    };
    explicit FakeFolderWatch(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) { shared_->alive = true; }
    ~FakeFolderWatch() override { shared_->alive = false; }
    std::shared_ptr<Shared> shared_;
};

struct FakeUi : Ui {
    // The platform drops its pending continuations and handlers when the app ends. Without
    // this, a view still waiting for its centring request would keep itself alive through
    // the widget that holds the continuation.
    ~FakeUi() override {
        widget->pending.clear();
        window->closedHandlers.clear();
    }
    std::shared_ptr<Window> currentWindow() override { return window; }
    std::shared_ptr<Frame> createFrame() override { return remember(frames); }
    std::shared_ptr<Grid> createGrid() override { return remember(grids); }
    std::shared_ptr<Image> createImage() override { return remember(images); }
    std::shared_ptr<TextBlock> createTextBlock() override { return remember(textBlocks); }
    std::shared_ptr<SolidColorBrush> createSolidColorBrush(Color c) override {
        brushes.push_back(std::make_shared<FakeBrush>(c));
        return brushes.back();
    }
    std::shared_ptr<DispatcherTimer> createDispatcherTimer() override { return remember(timers); }
    std::shared_ptr<WriteableBitmap> createWriteableBitmap(std::uint32_t w, std::uint32_t h) override {
        if (bitmapFails) throw PlatformError(kInjected);
        std::size_t capacity = std::size_t{w} * h * 4;
        return std::make_shared<FakeBitmap>(w, h, capacity - bitmapCapacityShortBy);
    }
    std::shared_ptr<Widget> createWidget(const ActivationArgs& args, Window& forWindow, Frame& forFrame) override {
        widgetArgs = args;
        widgetWindow = &forWindow;
        widgetFrame = &forFrame;
        return widget;
    }
    double rawPixelsPerViewPixel() override { return scale; }
    std::filesystem::path localFolderPath() override { return localFolder; }
    std::unique_ptr<FolderWatch> watchFolder(const std::filesystem::path& folder, std::function<void()> changed) override {
        if (watchFails) throw PlatformError(kInjected);
        watch->folder = folder;
        watch->changed = std::move(changed);
        return std::make_unique<FakeFolderWatch>(watch);
    }
    // A change reported by the platform, on the UI thread; only while the watch lives.
    void reportFolderChange() {
        if (watch->alive) watch->changed();
    }

    template <class T>
    std::shared_ptr<T> remember(std::vector<std::shared_ptr<T>>& list) {
        list.push_back(std::make_shared<T>());
        return list.back();
    }

    std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
    std::shared_ptr<FakeWidget> widget = std::make_shared<FakeWidget>();
    std::vector<std::shared_ptr<FakeFrame>> frames;
    std::vector<std::shared_ptr<FakeGrid>> grids;
    std::vector<std::shared_ptr<FakeImage>> images;
    std::vector<std::shared_ptr<FakeTextBlock>> textBlocks;
    std::vector<std::shared_ptr<FakeBrush>> brushes;
    std::vector<std::shared_ptr<FakeTimer>> timers;
    ActivationArgs widgetArgs;
    Window* widgetWindow = nullptr;
    Frame* widgetFrame = nullptr;
    double scale = 1.0;
    std::filesystem::path localFolder;
    bool bitmapFails = false;
    std::size_t bitmapCapacityShortBy = 0;
    std::shared_ptr<FakeFolderWatch::Shared> watch = std::make_shared<FakeFolderWatch::Shared>();
    bool watchFails = false;
};

// The activation Game Bar gives the widget "Reticle" when the user opens it.
inline ActivationArgs reticleLaunch() {
    ActivationArgs args;
    args.isProtocol = true;
    args.schemeName = "ms-gamebarwidget";
    args.isWidgetActivation = true;
    args.appExtensionId = "Reticle";
    args.isLaunchActivation = true;
    return args;
}

}  // namespace veltrane::gamebar::fakes
