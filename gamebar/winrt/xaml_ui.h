#pragma once
// The widget's UI platform over Windows.UI.Xaml and Microsoft.Gaming.XboxGameBar. A thin
// adapter: every operation is the one XAML or SDK call of the same name, and every
// winrt::hresult_error it raises becomes a PlatformError with the same code.
#include "pch.h"

#include "gamebar/platform.h"

namespace veltrane::gamebar::winrt_ui {

// Runs a projected call, turning its hresult_error into the PlatformError the widget's
// logic catches.
template <class Call>
auto translated(Call&& call) {
    try {
        return call();
    } catch (winrt::hresult_error const& error) {
        throw PlatformError(static_cast<HResult>(error.code()));
    }
}

// The Game Bar activation arguments as the app received them; createWidget needs them.
using NativeWidgetArgs = winrt::Microsoft::Gaming::XboxGameBar::XboxGameBarWidgetActivatedEventArgs;

class XamlUi final : public Ui {
public:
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
    std::filesystem::path localFolderPath() override;
    std::unique_ptr<FolderWatch> watchFolder(const std::filesystem::path& folder,
                                             std::function<void()> changed) override;
};

}  // namespace veltrane::gamebar::winrt_ui
