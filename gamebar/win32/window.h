#pragma once
// Window.Current of the Win32 build: one borderless layered window per process, drawn with
// per-pixel alpha through UpdateLayeredWindow. It starts as a plain app window (opaque
// theme backdrop); a Game Bar widget object turns it into a transparent, topmost widget
// window. Alt+F4 or Escape closes it; it can be dragged by any visible pixel.
#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "gamebar/platform.h"
#include "gamebar/win32/elements.h"

namespace veltrane::gamebar::win32 {

class WindowImpl final : public Window {
public:
    explicit WindowImpl(std::shared_ptr<Scene> scene);
    ~WindowImpl() override;
    WindowImpl(const WindowImpl&) = delete;
    WindowImpl& operator=(const WindowImpl&) = delete;

    void setContent(std::shared_ptr<UIElement> content) override;
    void activate() override;
    void onClosed(std::function<void()> handler) override;

    // What creating Game Bar's widget object does to the window here.
    void becomeWidgetWindow();
    // Centres the window on its monitor from the message loop, then calls completion with
    // the outcome (false also when fails is set).
    void postCentering(std::function<void(bool)> completion, bool fails);
    // Physical pixels per view pixel (the window's DPI over 96).
    double scale() const;
    bool shown() const { return shown_; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void render();
    bool centerOnMonitor();
    void runClosedHandlers();
    void passClicks(bool pass);
    void resize(double viewWidth, double viewHeight);

    std::shared_ptr<Scene> scene_;
    HWND window_ = nullptr;
    std::shared_ptr<UIElement> content_;
    std::vector<std::function<void()>> closedHandlers_;
    std::deque<std::pair<std::function<void(bool)>, bool>> centerings_;
    bool transparent_ = false;
    bool shown_ = false;
};

}  // namespace veltrane::gamebar::win32
