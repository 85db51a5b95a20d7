#pragma once
// The few operations of the XAML framework, the Game Bar widget object, the activation
// arguments and the package folders that the widget uses, as abstract interfaces. The
// widget's logic is written once against them; gamebar/win32 and gamebar/winrt implement
// them over a layered Win32 window and over Windows.UI.Xaml, tests over fakes.
//
// Every operation here reports a failure by throwing PlatformError, as a projected
// Windows Runtime call throws its result code: the widget catches it only in the timer's
// Tick handler, in the centring request and when it asks to watch the frame's folder, and
// elsewhere lets it end the activation.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "gamebar/platform_error.h"

namespace veltrane::gamebar {

struct Color {
    std::uint8_t a = 0, r = 0, g = 0, b = 0;
    bool operator==(const Color&) const = default;
};

struct Thickness {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Thickness&) const = default;
};

enum class HorizontalAlignment { Left, Center, Right, Stretch };
enum class VerticalAlignment { Top, Center, Bottom, Stretch };
enum class TextWrapping { NoWrap, Wrap };
enum class Visibility { Visible, Collapsed };

// A time span in units of 100 ns, the unit of DispatcherTimer.Interval.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

class SolidColorBrush {
public:
    virtual ~SolidColorBrush() = default;
};

class UIElement {
public:
    virtual ~UIElement() = default;
};

// A bitmap whose pixel buffer holds 32-bit blue, green, red, alpha premultiplied pixels,
// rows packed top to bottom.
class WriteableBitmap {
public:
    virtual ~WriteableBitmap() = default;
    // The whole buffer; its size is the buffer's capacity in bytes.
    virtual std::span<std::uint8_t> pixelBuffer() = 0;
    // Marks every pixel as changed, so that the next frame shows the buffer's content.
    virtual void invalidate() = 0;
};

class Image : public UIElement {
public:
    virtual void setHorizontalAlignment(HorizontalAlignment value) = 0;
    virtual void setVerticalAlignment(VerticalAlignment value) = 0;
    virtual void setIsHitTestVisible(bool value) = 0;
    // None (nullptr) shows nothing.
    virtual void setSource(std::shared_ptr<WriteableBitmap> bitmap) = 0;
    // In view pixels.
    virtual void setWidth(double value) = 0;
    virtual void setHeight(double value) = 0;
    virtual void setOpacity(double value) = 0;
};

// Texts are UTF-8.
class TextBlock : public UIElement {
public:
    virtual void setText(const std::string& text) = 0;
    virtual void setHorizontalAlignment(HorizontalAlignment value) = 0;
    virtual void setVerticalAlignment(VerticalAlignment value) = 0;
    virtual void setTextWrapping(TextWrapping value) = 0;
    virtual void setMargin(Thickness value) = 0;
    virtual void setForeground(std::shared_ptr<SolidColorBrush> brush) = 0;
    virtual void setVisibility(Visibility value) = 0;
};

// A panel or frame without a background is transparent to the pointer already; a
// transparent brush would make its whole rectangle catch clicks.
class Grid : public UIElement {
public:
    virtual void setIsHitTestVisible(bool value) = 0;
    virtual void appendChild(std::shared_ptr<UIElement> child) = 0;
};

class Frame : public UIElement {
public:
    virtual void setIsHitTestVisible(bool value) = 0;
    virtual void setContent(std::shared_ptr<UIElement> content) = 0;
};

class DispatcherTimer {
public:
    virtual ~DispatcherTimer() = default;
    virtual void setInterval(TimeSpan interval) = 0;
    // The handler runs on the UI thread; the timer keeps it until the timer goes away.
    virtual void onTick(std::function<void()> handler) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// Tells of changes in one folder until it goes away.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;
};

class Window {
public:
    virtual ~Window() = default;
    virtual void setContent(std::shared_ptr<UIElement> content) = 0;
    virtual void activate() = 0;
    // The handler runs once when the window closes and is released after that; a
    // PlatformError it throws goes back to the platform.
    virtual void onClosed(std::function<void()> handler) = 0;
};

// Game Bar's display mode: Foreground while the Game Bar overlay is open, any other value
// while only pinned widgets are shown.
inline constexpr std::int32_t kDisplayModeForeground = 0;

// Game Bar's widget object of one widget window (XboxGameBarWidget).
class Widget {
public:
    virtual ~Widget() = default;
    virtual std::int32_t gameBarDisplayMode() = 0;
    // The opacity Game Bar asks for, as the 0-1 fraction that an element's Opacity takes.
    virtual double requestedOpacity() = 0;
    // Whether the player turned on Game Bar's click-through for pinned widgets, which sends
    // every click over the widget window to the game beneath.
    virtual bool clickThroughEnabled() = 0;
    // Starts CenterWindowAsync. The completion runs later on the UI thread with true for
    // success, false for an error result, a failure or a cancellation; never inside this call.
    // A request that cannot be made at all throws.
    virtual void centerWindowAsync(std::function<void(bool succeeded)> completion) = 0;
};

// What an activation hands the application. Absent parts are empty.
struct ActivationArgs {
    bool isProtocol = false;          // offers the protocol-activation interface
    std::string schemeName;           // of the protocol activation's URI, as given
    bool isWidgetActivation = false;  // XboxGameBarWidgetActivatedEventArgs
    std::string appExtensionId;
    bool isLaunchActivation = false;
    // The platform's own argument object, which only its createWidget looks into.
    std::shared_ptr<const void> native;
};

// The services of one view's UI thread: element factory, current window, display
// information, the package's local folder and Game Bar's widget object.
class Ui {
public:
    virtual ~Ui() = default;
    virtual std::shared_ptr<Window> currentWindow() = 0;
    virtual std::shared_ptr<Frame> createFrame() = 0;
    virtual std::shared_ptr<Grid> createGrid() = 0;
    virtual std::shared_ptr<Image> createImage() = 0;
    virtual std::shared_ptr<TextBlock> createTextBlock() = 0;
    virtual std::shared_ptr<SolidColorBrush> createSolidColorBrush(Color color) = 0;
    virtual std::shared_ptr<DispatcherTimer> createDispatcherTimer() = 0;
    virtual std::shared_ptr<WriteableBitmap> createWriteableBitmap(std::uint32_t width, std::uint32_t height) = 0;
    // XboxGameBarWidget(args, window's CoreWindow, frame).
    virtual std::shared_ptr<Widget> createWidget(const ActivationArgs& args, Window& window, Frame& frame) = 0;
    // RawPixelsPerViewPixel of the current view's DisplayInformation.
    virtual double rawPixelsPerViewPixel() = 0;
    // Path of ApplicationData.Current.LocalFolder.
    virtual std::filesystem::path localFolderPath() = 0;
    // Runs changed on the UI thread soon after a file in folder is created, renamed, deleted
    // or written; several changes may give one call, and a call may come with nothing new.
    // Throws when the platform cannot watch the folder.
    virtual std::unique_ptr<FolderWatch> watchFolder(const std::filesystem::path& folder,
                                                     std::function<void()> changed) = 0;
};

}  // namespace veltrane::gamebar
