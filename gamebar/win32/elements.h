#pragma once
// The element tree of the Win32 build: plain records of what the widget's logic set, drawn
// by compose.cpp whenever something changed.
#include <windows.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gamebar/platform.h"

namespace veltrane::gamebar::win32 {

// Collects "something changed" from every element of one window into a single redraw,
// posted to the window so that a burst of property changes draws once.
class Scene {
public:
    static constexpr UINT kRedrawMessage = WM_APP + 1;
    void attach(HWND window);
    void changed();
    // Called by the window when it handles the redraw message.
    void redrawn() { posted_ = false; }

private:
    HWND window_ = nullptr;
    bool posted_ = false;
};

class BrushImpl final : public SolidColorBrush {
public:
    explicit BrushImpl(Color color) : color(color) {}
    const Color color;
};

class BitmapImpl final : public WriteableBitmap {
public:
    BitmapImpl(std::shared_ptr<Scene> scene, std::uint32_t width, std::uint32_t height);
    std::span<std::uint8_t> pixelBuffer() override { return pixels; }
    void invalidate() override { scene_->changed(); }
    const std::uint32_t width, height;
    std::vector<std::uint8_t> pixels;  // premultiplied B G R A

private:
    std::shared_ptr<Scene> scene_;
};

// What every element has: its place in the layout and the scene to tell about changes.
class ElementBase {
public:
    explicit ElementBase(std::shared_ptr<Scene> scene) : scene_(std::move(scene)) {}
    HorizontalAlignment horizontal = HorizontalAlignment::Stretch;
    VerticalAlignment vertical = VerticalAlignment::Stretch;
    Thickness margin;
    Visibility visibility = Visibility::Visible;

protected:
    template <class T, class V>
    void set(T& field, V value) {
        field = std::move(value);
        scene_->changed();
    }
    std::shared_ptr<Scene> scene_;
};

class ImageImpl final : public Image, public ElementBase {
public:
    using ElementBase::ElementBase;
    void setHorizontalAlignment(HorizontalAlignment v) override { set(horizontal, v); }
    void setVerticalAlignment(VerticalAlignment v) override { set(vertical, v); }
    void setIsHitTestVisible(bool v) override { set(hitTestVisible, v); }
    void setSource(std::shared_ptr<WriteableBitmap> b) override { set(source, std::dynamic_pointer_cast<BitmapImpl>(b)); }
    void setWidth(double v) override { set(width, v); }
    void setHeight(double v) override { set(height, v); }
    void setOpacity(double v) override { set(opacity, v); }

    bool hitTestVisible = true;
    std::shared_ptr<BitmapImpl> source;
    double width = NAN, height = NAN;  // view pixels; NaN is the bitmap's own size
    double opacity = 1.0;
};

class TextBlockImpl final : public TextBlock, public ElementBase {
public:
    using ElementBase::ElementBase;
    void setText(const std::string& t) override;
    void setHorizontalAlignment(HorizontalAlignment v) override { set(horizontal, v); }
    void setVerticalAlignment(VerticalAlignment v) override { set(vertical, v); }
    void setTextWrapping(TextWrapping v) override { set(wrapping, v); }
    void setMargin(Thickness v) override { set(margin, v); }
    void setForeground(std::shared_ptr<SolidColorBrush> b) override { set(foreground, std::dynamic_pointer_cast<BrushImpl>(b)); }
    void setVisibility(Visibility v) override { set(visibility, v); }

    std::wstring text;
    TextWrapping wrapping = TextWrapping::NoWrap;
    std::shared_ptr<BrushImpl> foreground;  // none: the theme's black
};

class GridImpl final : public Grid, public ElementBase {
public:
    using ElementBase::ElementBase;
    void setIsHitTestVisible(bool v) override { set(hitTestVisible, v); }
    void appendChild(std::shared_ptr<UIElement> c) override;
    bool hitTestVisible = true;
    std::vector<std::shared_ptr<UIElement>> children;
};

class FrameImpl final : public Frame, public ElementBase {
public:
    using ElementBase::ElementBase;
    void setIsHitTestVisible(bool v) override { set(hitTestVisible, v); }
    void setContent(std::shared_ptr<UIElement> c) override { set(content, std::move(c)); }
    bool hitTestVisible = true;
    std::shared_ptr<UIElement> content;
};

// A thread timer (SetTimer without a window): its ticks arrive through the message loop of
// the UI thread, as DispatcherTimer's do.
class TimerImpl final : public DispatcherTimer {
public:
    ~TimerImpl() override;
    void setInterval(TimeSpan interval) override { interval_ = interval; }
    void onTick(std::function<void()> handler) override { handler_ = std::move(handler); }
    void start() override;
    void stop() override;

private:
    static void CALLBACK timerProc(HWND, UINT, UINT_PTR id, DWORD);
    static std::map<UINT_PTR, TimerImpl*>& running();

    TimeSpan interval_{};
    std::function<void()> handler_;
    UINT_PTR id_ = 0;
};

std::wstring wideFromUtf8(const std::string& text);

}  // namespace veltrane::gamebar::win32
