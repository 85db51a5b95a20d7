#include "gamebar/win32/window.h"

#include <cmath>
#include <cstring>

#include "gamebar/win32/compose.h"

namespace veltrane::gamebar::win32 {

namespace {

constexpr wchar_t kClassName[] = L"Veltrane_GameBar_Widget_v1";
constexpr wchar_t kTitle[] = L"Велтрейн";
constexpr UINT kCenterMessage = WM_APP + 2;
// Sizes in view pixels: the instruction window, and the widget window at the default size
// of the package manifest (room for the largest frame and the hint line below it).
constexpr double kAppWidth = 520, kAppHeight = 160;
constexpr double kWidgetWidth = 560, kWidgetHeight = 608;
constexpr Color kThemeBackground{255, 255, 255, 255};

HResult lastResult() { return resultFromSystemError(GetLastError()); }

void registerClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;  // replaced per window once it exists
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass)) throw PlatformError(lastResult());
    registered = true;
}

// GDI objects of one UpdateLayeredWindow call, released in reverse order.
struct LayeredDraw {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    ~LayeredDraw() {
        if (oldBitmap) SelectObject(memory, oldBitmap);
        if (bitmap) DeleteObject(bitmap);
        if (memory) DeleteDC(memory);
        if (screen) ReleaseDC(nullptr, screen);
    }
};

}  // namespace

WindowImpl::WindowImpl(std::shared_ptr<Scene> scene) : scene_(std::move(scene)) {
    registerClass();
    window_ = CreateWindowExW(WS_EX_LAYERED, kClassName, kTitle, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!window_) throw PlatformError(lastResult());
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowImpl::procedure));
    resize(kAppWidth, kAppHeight);
    centerOnMonitor();
    scene_->attach(window_);
}

WindowImpl::~WindowImpl() {
    if (!window_) return;
    // Leaving without a close (a failed activation): the handlers are not run.
    closedHandlers_.clear();
    DestroyWindow(window_);
}

void WindowImpl::setContent(std::shared_ptr<UIElement> content) {
    content_ = std::move(content);
    scene_->changed();
}

void WindowImpl::activate() {
    render();
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    shown_ = true;
}

void WindowImpl::onClosed(std::function<void()> handler) { closedHandlers_.push_back(std::move(handler)); }

void WindowImpl::becomeWidgetWindow() {
    transparent_ = true;
    resize(kWidgetWidth, kWidgetHeight);
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    scene_->changed();
}

void WindowImpl::postCentering(std::function<void(bool)> completion, bool fails) {
    centerings_.emplace_back(std::move(completion), fails);
    if (!PostMessageW(window_, kCenterMessage, 0, 0)) {
        centerings_.pop_back();
        throw PlatformError(lastResult());
    }
}

double WindowImpl::scale() const {
    UINT dpi = GetDpiForWindow(window_);
    return dpi ? dpi / 96.0 : 1.0;
}

void WindowImpl::resize(double viewWidth, double viewHeight) {
    double s = scale();
    SetWindowPos(window_, nullptr, 0, 0, static_cast<int>(std::lround(viewWidth * s)),
                 static_cast<int>(std::lround(viewHeight * s)), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool WindowImpl::centerOnMonitor() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT bounds{};
    if (!GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor) || !GetWindowRect(window_, &bounds))
        return false;
    const RECT& area = monitor.rcMonitor;
    int x = area.left + (area.right - area.left - (bounds.right - bounds.left)) / 2;
    int y = area.top + (area.bottom - area.top - (bounds.bottom - bounds.top)) / 2;
    return SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}

void WindowImpl::render() {
    scene_->redrawn();
    RECT bounds{};
    GetWindowRect(window_, &bounds);
    Canvas canvas(bounds.right - bounds.left, bounds.bottom - bounds.top);
    if (canvas.width <= 0 || canvas.height <= 0) return;
    if (!transparent_) fillOpaque(canvas, kThemeBackground);
    compose(canvas, content_.get(), scale());
    if (transparent_) passClicks(!takesPointer(content_.get()));

    LayeredDraw draw;
    if (!draw.memory) return;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), canvas.width, -canvas.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    draw.bitmap = CreateDIBSection(draw.memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!draw.bitmap) return;
    std::memcpy(bits, canvas.pixels.data(), canvas.pixels.size());
    draw.oldBitmap = SelectObject(draw.memory, draw.bitmap);
    POINT origin{0, 0};
    SIZE size{canvas.width, canvas.height};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(window_, draw.screen, nullptr, &size, draw.memory, &origin, 0, &blend, ULW_ALPHA);
}

// A layered window with WS_EX_TRANSPARENT lets every click fall through to the window
// beneath, which is what a view that takes no pointer input gets in Game Bar.
void WindowImpl::passClicks(bool pass) {
    LONG_PTR style = GetWindowLongPtrW(window_, GWL_EXSTYLE);
    LONG_PTR wanted = pass ? (style | WS_EX_TRANSPARENT) : (style & ~LONG_PTR(WS_EX_TRANSPARENT));
    if (wanted != style) SetWindowLongPtrW(window_, GWL_EXSTYLE, wanted);
}

void WindowImpl::runClosedHandlers() {
    auto handlers = std::move(closedHandlers_);
    closedHandlers_.clear();
    for (auto& handler : handlers) {
        try {
            handler();
        } catch (const PlatformError&) {
            // The platform would get this as the handler's result; here nobody waits for it.
        }
    }
}

LRESULT CALLBACK WindowImpl::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<WindowImpl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(window, message, wParam, lParam);
}

LRESULT WindowImpl::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case Scene::kRedrawMessage: render(); return 0;
    case kCenterMessage: {
        if (centerings_.empty()) return 0;
        auto [completion, fails] = std::move(centerings_.front());
        centerings_.pop_front();
        bool centered = !fails && centerOnMonitor();
        completion(centered);
        return 0;
    }
    case WM_NCHITTEST: return HTCAPTION;  // drag the widget by any visible pixel
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) PostMessageW(window_, WM_CLOSE, 0, 0);
        return 0;
    case WM_DPICHANGED: {
        auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        scene_->changed();
        return 0;
    }
    case WM_DESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        runClosedHandlers();
        centerings_.clear();
        window_ = nullptr;
        PostQuitMessage(0);
        return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace veltrane::gamebar::win32
