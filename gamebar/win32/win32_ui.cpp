#include "gamebar/win32/win32_ui.h"

#include "gamebar/package_family.h"
#include "gamebar/win32/folder_watch.h"

namespace veltrane::gamebar::win32 {

namespace {

class WidgetImpl final : public Widget {
public:
    WidgetImpl(WidgetHostSettings host, std::weak_ptr<WindowImpl> window) : host_(host), window_(std::move(window)) {}
    std::int32_t gameBarDisplayMode() override { return host_.displayMode; }
    double requestedOpacity() override { return host_.requestedOpacity; }
    bool clickThroughEnabled() override { return host_.clickThroughEnabled; }
    void centerWindowAsync(std::function<void(bool)> completion) override {
        auto window = window_.lock();
        if (!window) throw PlatformError(kResultFail);
        window->postCentering(std::move(completion), host_.centeringFails);
    }

private:
    WidgetHostSettings host_;
    std::weak_ptr<WindowImpl> window_;
};

void createFolder(const std::filesystem::path& folder) {
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw PlatformError(resultFromSystemError(GetLastError()));
}

}  // namespace

Win32Ui::Win32Ui(WidgetHostSettings host, std::filesystem::path localFolder)
    : host_(host), localFolder_(std::move(localFolder)) {}

std::shared_ptr<Window> Win32Ui::currentWindow() {
    if (!window_) window_ = std::make_shared<WindowImpl>(scene_);
    return window_;
}

std::shared_ptr<Frame> Win32Ui::createFrame() { return std::make_shared<FrameImpl>(scene_); }
std::shared_ptr<Grid> Win32Ui::createGrid() { return std::make_shared<GridImpl>(scene_); }
std::shared_ptr<Image> Win32Ui::createImage() { return std::make_shared<ImageImpl>(scene_); }
std::shared_ptr<TextBlock> Win32Ui::createTextBlock() { return std::make_shared<TextBlockImpl>(scene_); }
std::shared_ptr<SolidColorBrush> Win32Ui::createSolidColorBrush(Color color) { return std::make_shared<BrushImpl>(color); }
std::shared_ptr<DispatcherTimer> Win32Ui::createDispatcherTimer() { return std::make_shared<TimerImpl>(); }

std::shared_ptr<WriteableBitmap> Win32Ui::createWriteableBitmap(std::uint32_t width, std::uint32_t height) {
    return std::make_shared<BitmapImpl>(scene_, width, height);
}

std::shared_ptr<Widget> Win32Ui::createWidget(const ActivationArgs&, Window& window, Frame&) {
    auto* widgetWindow = dynamic_cast<WindowImpl*>(&window);
    if (!widgetWindow || widgetWindow != window_.get()) throw PlatformError(kResultFail);
    window_->becomeWidgetWindow();
    return std::make_shared<WidgetImpl>(host_, window_);
}

double Win32Ui::rawPixelsPerViewPixel() {
    if (window_) return window_->scale();
    return GetDpiForSystem() / 96.0;
}

std::unique_ptr<FolderWatch> Win32Ui::watchFolder(const std::filesystem::path& folder, std::function<void()> changed) {
    return std::make_unique<FolderWatchImpl>(folder, std::move(changed));
}

std::filesystem::path ensureLocalFolder() {
    wchar_t buffer[MAX_PATH + 1];
    DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) throw PlatformError(resultFromSystemError(GetLastError()));
    std::filesystem::path folder = std::filesystem::path(buffer) / L"Packages";
    createFolder(folder);
    folder /= kPackageFamily;
    createFolder(folder);
    folder /= L"LocalState";
    createFolder(folder);
    return folder;
}

}  // namespace veltrane::gamebar::win32
