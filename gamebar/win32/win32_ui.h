#pragma once
// The UI platform of the Win32 build: elements drawn into one layered window, thread timers,
// folder change notifications, the window's DPI, a LocalState folder under
// %LOCALAPPDATA%\Packages as the installed package has, and a stand-in for Game Bar's widget
// object that reports what the command line asked for.
#include <memory>

#include "gamebar/command_line.h"
#include "gamebar/platform.h"
#include "gamebar/win32/window.h"

namespace veltrane::gamebar::win32 {

class Win32Ui final : public Ui {
public:
    Win32Ui(WidgetHostSettings host, std::filesystem::path localFolder);

    std::shared_ptr<Window> currentWindow() override;
    std::shared_ptr<Frame> createFrame() override;
    std::shared_ptr<Grid> createGrid() override;
    std::shared_ptr<Image> createImage() override;
    std::shared_ptr<TextBlock> createTextBlock() override;
    std::shared_ptr<SolidColorBrush> createSolidColorBrush(Color color) override;
    std::shared_ptr<DispatcherTimer> createDispatcherTimer() override;
    std::shared_ptr<WriteableBitmap> createWriteableBitmap(std::uint32_t width, std::uint32_t height) override;
    std::shared_ptr<Widget> createWidget(const ActivationArgs& args, Window& window, Frame& frame) override;
    double rawPixelsPerViewPixel() override;
    std::filesystem::path localFolderPath() override { return localFolder_; }
    std::unique_ptr<FolderWatch> watchFolder(const std::filesystem::path& folder,
                                             std::function<void()> changed) override;

    // Whether an activation showed the window; without one the process has nothing to do.
    bool windowShown() const { return window_ && window_->shown(); }

private:
    WidgetHostSettings host_;
    std::filesystem::path localFolder_;
    std::shared_ptr<Scene> scene_ = std::make_shared<Scene>();
    std::shared_ptr<WindowImpl> window_;
};

// %LOCALAPPDATA%\Packages\<package family name>\LocalState, created if missing, as the
// package's installation would have made it.
std::filesystem::path ensureLocalFolder();

}  // namespace veltrane::gamebar::win32
