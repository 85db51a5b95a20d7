#include "shell/windows_host.h"

#include <cstdint>
#include <memory>
#include <mutex>

#include "desktop/aim_button.h"
#include "desktop/player_logic.h"
#include "model/files.h"
#include "render/raster.h"
#include "shell/action_message.h"
#include "shell/autostart.h"
#include "shell/compose.h"
#include "shell/fault_point.h"
#include "shell/messages.h"
#include "shell/programs.h"
#include "shell/shell.h"
#include "shell/unelevated_open.h"
#include "shell/widget_frame.h"
#include "shell/win32/text.h"
#include "shell/windows_player.h"
#include "shell/xinput_pad.h"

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

WindowsHost::WindowsHost(Shell& shell) : shell_(shell), output_(std::make_unique<WindowOutput>(shell)) {}

WindowsHost::~WindowsHost() = default;

// Every refresh asks for the output once, whatever asked for the refresh: the fault point of
// the test build stands there for a failure anywhere in a refresh.
RefreshOutput& WindowsHost::output() {
    faultPoint("refresh");
    return *output_;
}

void WindowsHost::attach(HWND window) {
    hotkeys_ = SystemHotkeys(window);
    elevated_ = selfElevated();
}

std::string WindowsHost::pollAim(const std::optional<AimInput>& input) {
    aim_.stop();
    ++aimPoll_;
    AimReading reading;
    std::string problem;
    if (input) {
        Result<AimReading> made = aimRead(*input);
        if (made) reading = std::move(made.value);
        else problem = made.error->text;
    }
    // GetAsyncKeyState is what UIPI keeps from an elevated game's foreground; XInput is not.
    keyPolled_ = reading.read && input->device != AimDevice::Pad;
    if (reading.read) aim_.start(shell_.window, aimPoll_, std::move(reading.read), std::move(reading.due));
    updateLookTimer();
    lookAtAccess(lastForeground_);
    return problem;
}

Result<WindowsHost::AimReading> WindowsHost::aimRead(const AimInput& input) {
    switch (input.device) {
        case AimDevice::Key: return {{AimPoller::keyState(static_cast<int>(input.key)), {}}, std::nullopt};
        case AimDevice::Pad: {
            Result<XInputPad> loaded = XInputPad::load();
            if (!loaded) return Result<AimReading>::fail(*loaded.error);
            // Both functions are copied into the poller's thread: one pad behind them.
            auto pad = std::make_shared<XInputPad>(std::move(loaded.value));
            AimReading reading;
            reading.read = [pad, control = input.pad, threshold = input.threshold](auto now, unsigned long& code) {
                return pad->read(control, threshold, now, code);
            };
            reading.due = [pad](auto next) { return pad->due(next); };
            return {std::move(reading), std::nullopt};
        }
        case AimDevice::Mouse: break;
    }
    // GetAsyncKeyState reads physical buttons; SM_SWAPBUTTON says what the system made of them.
    const std::span<const std::uint8_t> map = swapButtonMap(GetSystemMetrics(SM_SWAPBUTTON) != 0);
    const int key = buttonVirtualKey(buttonToRead(input.button, input.side, map, ButtonReport::Physical));
    return {{AimPoller::keyState(key), {}}, std::nullopt};
}

void WindowsHost::aimReport(WPARAM wParam, LPARAM lParam) {
    const AimMessageReport report = veltrane::aimReport(wParam, lParam);
    if (report.poll == aimPoll_) shell_.desktop.aimSampled(report.sample);
}

void WindowsHost::buttonsSwapped() { shell_.desktop.restartAim(); }

std::string WindowsHost::activeProgram() {
    HWND foreground = GetForegroundWindow();
    if (foreground != lastForeground_) {
        lastForeground_ = foreground;
        foregroundProgram_ = windowProgram(foreground);
    }
    return foregroundProgram_;
}

bool WindowsHost::post(std::string_view word) {
    const ActionMessage message = messageForAction(word);
    if (message.message == 0) return false;
    return PostMessageW(shell_.window, message.message, message.wParam, 0) != 0;
}

void WindowsHost::watchPrograms(bool on) {
    watching_ = on;
    updateLookTimer();
}

// The same timer serves the game rules and the check of the aiming button's access, which an
// elevated process does not need.
void WindowsHost::updateLookTimer() {
    const bool on = watching_ || (keyPolled_ && !elevated_);
    if (on == lookTimer_) return;
    lookTimer_ = on;
    if (on) {
        SetTimer(shell_.window, kRulesTimerId, kRulesTimerPeriodMs, nullptr);
    } else {
        KillTimer(shell_.window, kRulesTimerId);
        lastForeground_ = nullptr;
        foregroundProgram_.clear();
    }
}

void WindowsHost::lookTick() {
    HWND foreground = lookTimer_ ? GetForegroundWindow() : nullptr;
    lookAtAccess(foreground);
    shell_.desktop.lookAtPrograms();
}

// While aiming is on: whether the foreground game runs elevated and so keeps the button from
// the poller. Told to the editor's aiming card and warning line.
void WindowsHost::lookAtAccess(HWND foreground) {
    const HWND blocked = reinterpret_cast<HWND>(access_.blockedWindow());
    const ForegroundLook look{keyPolled_, elevated_, reinterpret_cast<std::uintptr_t>(foreground),
                              blocked && IsWindow(blocked)};
    if (!access_.look(look, [foreground] { return windowElevated(foreground); })) return;
    std::lock_guard lock(shell_.app.mu);
    shell_.app.player.aimBlocked = access_.blocked();
}

void WindowsHost::refreshAfter(std::optional<std::chrono::milliseconds> after) {
    // One timer, moved on by every refresh, brings the next change that no event announces.
    if (after) SetTimer(shell_.window, kRefreshTimerId, static_cast<UINT>(after->count()), nullptr);
    else KillTimer(shell_.window, kRefreshTimerId);
}

// The box has room for the system's own words (in the system's language) under the sentence.
bool WindowsHost::showFailure(const std::string& text, const std::string& details) {
    win32::failure(details.empty() ? text : text + "\n" + details);
    return true;
}

Status WindowsHost::openBrowser(const std::string& url) {
    faultPoint("open-editor");
    if (elevated_ && openThroughExplorer(url)) return std::nullopt;
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", win32::WideArg(url).get(), nullptr, nullptr, SW_SHOWNORMAL);
    const auto code = reinterpret_cast<std::uintptr_t>(result);
    // ShellExecute's documented failures are the values up to 32.
    if (code <= 32) return Error{"ShellExecute: " + std::to_string(code)};
    return std::nullopt;
}

void WindowsHost::exit() { DestroyWindow(shell_.window); }

PlayerHost WindowsHost::playerHost() {
    PlayerHost host;
    host.readAutostart = readAutostart;
    host.writeAutostart = writeAutostart;
    host.writeElevatedAutostart = writeElevatedAutostart;
    host.programs = visiblePrograms;
    host.moveHotkeys = shell_.desktop.hotkeyMover();
    return host;
}

}  // namespace veltrane
