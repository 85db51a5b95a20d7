#include "xaml_ui.h"

#include <type_traits>

namespace veltrane::gamebar::winrt_ui {

namespace {

namespace xaml = winrt::Windows::UI::Xaml;
namespace controls = winrt::Windows::UI::Xaml::Controls;
namespace media = winrt::Windows::UI::Xaml::Media;
namespace gamebar = winrt::Microsoft::Gaming::XboxGameBar;

// Every element wrapper hands its XAML element to the containers.
class XamlElement {
public:
    virtual ~XamlElement() = default;
    virtual xaml::UIElement element() const = 0;
};

xaml::UIElement elementOf(const std::shared_ptr<UIElement>& element) {
    if (!element) return nullptr;
    auto* wrapper = dynamic_cast<XamlElement*>(element.get());
    if (!wrapper) throw PlatformError(static_cast<HResult>(0x80070057));  // E_INVALIDARG
    return wrapper->element();
}

xaml::HorizontalAlignment toXaml(HorizontalAlignment value) {
    switch (value) {
    case HorizontalAlignment::Left: return xaml::HorizontalAlignment::Left;
    case HorizontalAlignment::Center: return xaml::HorizontalAlignment::Center;
    case HorizontalAlignment::Right: return xaml::HorizontalAlignment::Right;
    default: return xaml::HorizontalAlignment::Stretch;
    }
}

xaml::VerticalAlignment toXaml(VerticalAlignment value) {
    switch (value) {
    case VerticalAlignment::Top: return xaml::VerticalAlignment::Top;
    case VerticalAlignment::Center: return xaml::VerticalAlignment::Center;
    case VerticalAlignment::Bottom: return xaml::VerticalAlignment::Bottom;
    default: return xaml::VerticalAlignment::Stretch;
    }
}

class BrushImpl final : public SolidColorBrush {
public:
    explicit BrushImpl(Color color) : brush(winrt::Windows::UI::Color{color.a, color.r, color.g, color.b}) {}
    media::SolidColorBrush brush;
};

media::Brush brushOf(const std::shared_ptr<SolidColorBrush>& brush) {
    auto* impl = dynamic_cast<BrushImpl*>(brush.get());
    return impl ? impl->brush : nullptr;
}

class BitmapImpl final : public WriteableBitmap {
public:
    BitmapImpl(std::uint32_t width, std::uint32_t height)
        : bitmap(static_cast<int32_t>(width), static_cast<int32_t>(height)) {}
    std::span<std::uint8_t> pixelBuffer() override {
        return translated([&] {
            auto buffer = bitmap.PixelBuffer();
            return std::span<std::uint8_t>(buffer.data(), buffer.Capacity());
        });
    }
    void invalidate() override { translated([&] { bitmap.Invalidate(); }); }
    media::Imaging::WriteableBitmap bitmap;
};

class ImageImpl final : public Image, public XamlElement {
public:
    xaml::UIElement element() const override { return image_; }
    void setHorizontalAlignment(HorizontalAlignment v) override { translated([&] { image_.HorizontalAlignment(toXaml(v)); }); }
    void setVerticalAlignment(VerticalAlignment v) override { translated([&] { image_.VerticalAlignment(toXaml(v)); }); }
    void setIsHitTestVisible(bool v) override { translated([&] { image_.IsHitTestVisible(v); }); }
    void setSource(std::shared_ptr<WriteableBitmap> b) override {
        auto* impl = dynamic_cast<BitmapImpl*>(b.get());
        translated([&] { image_.Source(impl ? impl->bitmap : nullptr); });
    }
    void setWidth(double v) override { translated([&] { image_.Width(v); }); }
    void setHeight(double v) override { translated([&] { image_.Height(v); }); }
    void setOpacity(double v) override { translated([&] { image_.Opacity(v); }); }

private:
    controls::Image image_;
};

class TextBlockImpl final : public TextBlock, public XamlElement {
public:
    xaml::UIElement element() const override { return text_; }
    void setText(const std::string& t) override { translated([&] { text_.Text(winrt::to_hstring(t)); }); }
    void setHorizontalAlignment(HorizontalAlignment v) override { translated([&] { text_.HorizontalAlignment(toXaml(v)); }); }
    void setVerticalAlignment(VerticalAlignment v) override { translated([&] { text_.VerticalAlignment(toXaml(v)); }); }
    void setTextWrapping(TextWrapping v) override {
        translated([&] { text_.TextWrapping(v == TextWrapping::Wrap ? xaml::TextWrapping::Wrap : xaml::TextWrapping::NoWrap); });
    }
    void setMargin(Thickness v) override { translated([&] { text_.Margin(xaml::Thickness{v.left, v.top, v.right, v.bottom}); }); }
    void setForeground(std::shared_ptr<SolidColorBrush> b) override { translated([&] { text_.Foreground(brushOf(b)); }); }
    void setVisibility(Visibility v) override {
        translated([&] { text_.Visibility(v == Visibility::Visible ? xaml::Visibility::Visible : xaml::Visibility::Collapsed); });
    }

private:
    controls::TextBlock text_;
};

class GridImpl final : public Grid, public XamlElement {
public:
    xaml::UIElement element() const override { return grid_; }
    void setIsHitTestVisible(bool v) override { translated([&] { grid_.IsHitTestVisible(v); }); }
    void appendChild(std::shared_ptr<UIElement> c) override { translated([&] { grid_.Children().Append(elementOf(c)); }); }

private:
    controls::Grid grid_;
};

class FrameImpl final : public Frame, public XamlElement {
public:
    xaml::UIElement element() const override { return frame_; }
    void setIsHitTestVisible(bool v) override { translated([&] { frame_.IsHitTestVisible(v); }); }
    void setContent(std::shared_ptr<UIElement> c) override { translated([&] { frame_.Content(elementOf(c)); }); }
    controls::Frame frame() const { return frame_; }

private:
    controls::Frame frame_;
};

class TimerImpl final : public DispatcherTimer {
public:
    void setInterval(TimeSpan interval) override {
        translated([&] { timer_.Interval(winrt::Windows::Foundation::TimeSpan{interval.count()}); });
    }
    void onTick(std::function<void()> handler) override {
        translated([&] {
            tick_ = timer_.Tick(winrt::auto_revoke, [handler = std::move(handler)](auto&&, auto&&) { handler(); });
        });
    }
    void start() override { translated([&] { timer_.Start(); }); }
    void stop() override { translated([&] { timer_.Stop(); }); }

private:
    xaml::DispatcherTimer timer_;
    xaml::DispatcherTimer::Tick_revoker tick_;
};

class WindowImpl final : public Window {
public:
    WindowImpl() : window_(translated([] { return xaml::Window::Current(); })) {}
    void setContent(std::shared_ptr<UIElement> c) override { translated([&] { window_.Content(elementOf(c)); }); }
    void activate() override { translated([&] { window_.Activate(); }); }
    void onClosed(std::function<void()> handler) override {
        translated([&] {
            // The window keeps the handler (and what it holds) as long as it exists.
            window_.Closed([handler = std::move(handler)](auto&&, auto&&) {
                try {
                    handler();
                } catch (const PlatformError& error) {
                    throw winrt::hresult_error(error.code());
                }
            });
        });
    }
    winrt::Windows::UI::Core::CoreWindow coreWindow() const {
        return translated([&] { return window_.CoreWindow(); });
    }

private:
    xaml::Window window_;
};

// Waits for CenterWindowAsync without blocking the UI thread; co_await on a Windows Runtime
// async object resumes in the apartment that started it, here the UI thread.
template <class Request>
winrt::fire_and_forget awaitCentering(Request request, std::function<void(bool)> completion) {
    bool succeeded = true;
    try {
        if constexpr (std::is_void_v<decltype(request.GetResults())>) {
            co_await request;
        } else {
            // An operation whose result is a success flag reports failure as false.
            succeeded = static_cast<bool>(co_await request);
        }
    } catch (winrt::hresult_error const&) {
        succeeded = false;  // failed or cancelled
    }
    completion(succeeded);
}

class WidgetImpl final : public Widget {
public:
    explicit WidgetImpl(gamebar::XboxGameBarWidget widget) : widget_(std::move(widget)) {}
    std::int32_t gameBarDisplayMode() override {
        return translated([&] { return static_cast<std::int32_t>(widget_.GameBarDisplayMode()); });
    }
    // Game Bar reports the user's opacity on a 0-100 scale; XAML's Opacity runs from 0 to 1
    // and would clamp every value above 1 to fully opaque.
    double requestedOpacity() override {
        return translated([&] { return widget_.RequestedOpacity() / 100.0; });
    }
    bool clickThroughEnabled() override {
        return translated([&] { return widget_.ClickThroughEnabled(); });
    }
    void centerWindowAsync(std::function<void(bool)> completion) override {
        auto request = translated([&] { return widget_.CenterWindowAsync(); });
        awaitCentering(std::move(request), std::move(completion));
    }

private:
    gamebar::XboxGameBarWidget widget_;
};

}  // namespace

std::shared_ptr<Window> XamlUi::currentWindow() { return std::make_shared<WindowImpl>(); }

std::shared_ptr<Frame> XamlUi::createFrame() {
    return translated([] { return std::make_shared<FrameImpl>(); });
}
std::shared_ptr<Grid> XamlUi::createGrid() {
    return translated([] { return std::make_shared<GridImpl>(); });
}
std::shared_ptr<Image> XamlUi::createImage() {
    return translated([] { return std::make_shared<ImageImpl>(); });
}
std::shared_ptr<TextBlock> XamlUi::createTextBlock() {
    return translated([] { return std::make_shared<TextBlockImpl>(); });
}
std::shared_ptr<SolidColorBrush> XamlUi::createSolidColorBrush(Color color) {
    return translated([&] { return std::make_shared<BrushImpl>(color); });
}
std::shared_ptr<DispatcherTimer> XamlUi::createDispatcherTimer() {
    return translated([] { return std::make_shared<TimerImpl>(); });
}
std::shared_ptr<WriteableBitmap> XamlUi::createWriteableBitmap(std::uint32_t width, std::uint32_t height) {
    return translated([&] { return std::make_shared<BitmapImpl>(width, height); });
}

std::shared_ptr<Widget> XamlUi::createWidget(const ActivationArgs& args, Window& window, Frame& frame) {
    auto native = std::static_pointer_cast<const NativeWidgetArgs>(args.native);
    auto* windowImpl = dynamic_cast<WindowImpl*>(&window);
    auto* frameImpl = dynamic_cast<FrameImpl*>(&frame);
    if (!native || !windowImpl || !frameImpl) throw PlatformError(static_cast<HResult>(0x80070057));  // E_INVALIDARG
    return translated([&] {
        return std::make_shared<WidgetImpl>(gamebar::XboxGameBarWidget(*native, windowImpl->coreWindow(), frameImpl->frame()));
    });
}

double XamlUi::rawPixelsPerViewPixel() {
    return translated([] { return winrt::Windows::Graphics::Display::DisplayInformation::GetForCurrentView().RawPixelsPerViewPixel(); });
}

std::filesystem::path XamlUi::localFolderPath() {
    return translated([] {
        return std::filesystem::path(std::wstring(winrt::Windows::Storage::ApplicationData::Current().LocalFolder().Path()));
    });
}

// The packaged app has no folder watch yet and keeps to the 200 ms poll: the Win32 build's
// message-only window is not for packaged XAML apps, and a watch over StorageFolder's query
// (ContentsChanged) or ReadDirectoryChangesW with the view's dispatcher has never run on
// Windows. The widget takes this refusal as "no watch".
std::unique_ptr<FolderWatch> XamlUi::watchFolder(const std::filesystem::path&, std::function<void()>) {
    throw PlatformError(static_cast<HResult>(E_NOTIMPL));
}

}  // namespace veltrane::gamebar::winrt_ui
