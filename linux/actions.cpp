#include "linux/actions.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "desktop/screen_plan.h"
#include "linux/browser.h"
#include "linux/compositor_name.h"
#include "linux/editor_forward.h"
#include "linux/program.h"
#include "linux/texts.h"
#include "linux/x_displays.h"
#include "model/displays.h"
#include "render/raster.h"
#include "linux/x11.h"

namespace veltrane {
namespace {

// The refresh cycle's view of the overlay window and the renderer. There is no Game Bar
// widget here, so there is never a frame file to write or delete.
class XOutput final : public RefreshOutput {
public:
    explicit XOutput(Program& p) : program_(p) {}
    Result<Image> raster(bool highlight, const Profile& profile) override {
        return veltrane::raster(program_.app.images, highlight, profile);
    }
    void hide() override { program_.overlay->hide(); }
    Status writeFrame(const Image*) override { return {}; }
    Status deleteFrame() override { return {}; }
    Status compose(const Image& frame, ScreenPoint centre) override { return program_.overlay->compose(frame, centre); }
    void showOnTop() override { program_.overlay->showOnTop(); }

private:
    Program& program_;
};

// A tray that came after the start shows the item now, or the one that showed it went.
void trayShown(bool shown) {
    Program& p = program();
    p.trayWarning = shown ? std::string() : std::string(texts::kTrayMissingLinux);
    updateWarnings();
}

}  // namespace

void refresh() {
    Program& p = program();
    const auto now = std::chrono::steady_clock::now();
    const ScreenPlan plan = planScreen(p.app, onScreen, now);
    if (plan.shown.timeLeft) p.liveDeadline = now + *plan.shown.timeLeft;
    else p.liveDeadline.reset();
    XOutput output(p);
    std::string message = p.refreshCycle.run(plan.shown.state, plan.display, p.beacon.on(now), output);
    std::lock_guard lock(p.app.mu);
    p.app.drawError = std::move(message);
}

bool refreshDisplays() {
    Program& p = program();
    std::vector<Display> displays = xMonitors(p.x);
    std::lock_guard lock(p.app.mu);
    if (displays == p.app.displays) return false;
    p.app.displays = std::move(displays);
    return true;
}

void checkCompositor() {
    Program& p = program();
    const Atom selection = XInternAtom(p.x, compositorSelection(p.screen).c_str(), False);
    p.compositor = XGetSelectionOwner(p.x, selection) != 0;
}

void updateWarnings() {
    Program& p = program();
    std::vector<std::string> warnings;
    if (!p.compositor) warnings.push_back(texts::kNoCompositor);
    if (!p.trayWarning.empty()) warnings.push_back(p.trayWarning);
    if (!p.browserWarning.empty()) warnings.push_back(p.browserWarning);
    if (!p.aimWarning.empty()) warnings.push_back(p.aimWarning);
    std::string joined = joinWarnings(warnings);
    std::lock_guard lock(p.app.mu);
    p.app.warnings = std::move(joined);
}

void openEditor() {
    Program& p = program();
    std::string url;
    {
        std::lock_guard lock(p.app.mu);
        url = p.app.editorURL;
    }
    Status failed = writeForwardPage(p.paths.forward, url);
    if (!failed) failed = openInBrowser(p.paths.forward);
    p.browserWarning = failed ? texts::kBrowserFailed + (" " + failed->text) : std::string();
    if (failed) std::fprintf(stderr, "%s\n", p.browserWarning.c_str());
    updateWarnings();
}

void hotToggle() {
    Program& p = program();
    if (const Status failed = toggle(p.app)) {
        std::lock_guard lock(p.app.mu);
        p.app.drawError = failed->text;
        return;
    }
    p.beacon.stop();
    refresh();
}

void beacon() {
    program().beacon.start(Beacon::Clock::now());
    refresh();
}

namespace {

// The tray's check mark: the entry is written as asked, and a failure goes to the warning line.
void switchAutostart(bool on) {
    Program& p = program();
    if (const Status failed = p.app.player.host.writeAutostart(on)) {
        std::lock_guard lock(p.app.mu);
        p.app.drawError = texts::kAutostartFailed + failed->text;
    }
}

}  // namespace

void runAction(std::string_view action) {
    if (action == "refresh") refresh();
    else if (action == "beacon") beacon();
    else if (action == "exit") program().running = false;
    else if (action == "settings") applySettings();
    else if (action == "hotkeys") serveHotkeyMove();
    else if (action == "open") openEditor();
    else if (action == "toggle") hotToggle();
    else if (action == "autostart-on") switchAutostart(true);
    else if (action == "autostart-off") switchAutostart(false);
    else if (action == "tray-shown" || action == "tray-gone") trayShown(action == "tray-shown");
    else if (aimReport(action)) return;
}

}  // namespace veltrane
