#include "shell/windows_host.h"

#include <cstdint>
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

std::string WindowsHost::pollAim(std::string_view button, ButtonSide side) {
    aimButton_ = std::string(button);
    const std::optional<int> named = aimButtonNumber(button);
    // GetAsyncKeyState reads physical buttons; SM_SWAPBUTTON says what the system made of them.
    const std::span<const std::uint8_t> map = swapButtonMap(GetSystemMetrics(SM_SWAPBUTTON) != 0);
    const int key = named ? buttonVirtualKey(buttonToRead(*named, side, map, ButtonReport::Physical)) : 0;
    if (key != aimKey_ || key == 0) {
        aimKey_ = key;
        if (key == 0) aim_.stop();
        else aim_.start(shell_.window, key);
    }
    updateLookTimer();
    lookAtAccess(lastForeground_);
    return {};
}

void WindowsHost::buttonsSwapped() {
    aimKey_ = -1;  // whatever it was, the physical button is asked again
    shell_.desktop.restartAim();
}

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
    const bool on = watching_ || (aimKey_ != 0 && !elevated_);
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
    const ForegroundLook look{aimKey_ != 0, elevated_, reinterpret_cast<std::uintptr_t>(foreground),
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

bool WindowsHost::showFailure(const std::string& text, const std::string&) {
    win32::failure(text);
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
