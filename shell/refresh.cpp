#include "shell/refresh.h"

#include <chrono>
#include <mutex>

#include "desktop/screen_plan.h"
#include "model/files.h"
#include "render/raster.h"
#include "shell/compose.h"
#include "shell/fault_point.h"
#include "shell/messages.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/widget_frame.h"

namespace veltrane {
namespace {

constexpr UINT kShowOnTopFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW;  // 0x53

// The refresh cycle's view of the overlay window, the frame file and the renderer.
class WindowOutput final : public RefreshOutput {
public:
    explicit WindowOutput(Shell& s) : shell_(s) {}
    Result<Image> raster(bool highlight, const Profile& profile) override {
        return veltrane::raster(shell_.app.images, highlight, profile);
    }
    void hide() override { ShowWindow(shell_.window, SW_HIDE); }
    Status writeFrame(const Image* frame) override { return writeWidgetFrame(shell_.framePath, frame); }
    Status deleteFrame() override { return removeFile(shell_.framePath); }
    Status compose(const Image& frame, ScreenPoint centre) override {
        return veltrane::compose(shell_.window, frame, centre);
    }
    void showOnTop() override { SetWindowPos(shell_.window, HWND_TOPMOST, 0, 0, 0, 0, kShowOnTopFlags); }

private:
    Shell& shell_;
};

}  // namespace

void refresh() {
    faultPoint("refresh");
    Shell& s = shell();
    const auto now = std::chrono::steady_clock::now();
    const ScreenPlan plan = planScreen(s.app, onScreen, now);
    // One timer, moved on by every newer frame, brings the stored state back on time.
    if (plan.shown.timeLeft) SetTimer(s.window, kLiveTimerId, static_cast<UINT>(plan.shown.timeLeft->count()), nullptr);
    else KillTimer(s.window, kLiveTimerId);
    const bool highlight = s.beacon.on(now);
    WindowOutput output(s);
    std::string message = s.refreshCycle.run(plan.shown.state, plan.display, highlight, output);
    std::lock_guard lock(s.app.mu);
    s.app.drawError = std::move(message);
}

}  // namespace veltrane
