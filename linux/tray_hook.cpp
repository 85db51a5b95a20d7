#include "linux/tray_hook.h"

#include <memory>
#include <string>
#include <string_view>

#include "linux/program.h"
#include "linux/status_notifier.h"
#include "linux/texts.h"

namespace veltrane {
namespace {

std::unique_ptr<Tray>& trayItem() {
    static std::unique_ptr<Tray> item;
    return item;
}

// The tray's callbacks run on its D-Bus thread: each only posts its action to the main loop.
void post(std::string_view action) { program().actions.post(std::string(action)); }

TrayActions trayActions() {
    TrayActions actions;
    actions.open = [] { post("open"); };
    actions.toggle = [] { post("toggle"); };
    actions.beacon = [] { post("beacon"); };
    actions.exit = [] { post("exit"); };
    actions.autostart = [](bool on) { post(on ? "autostart-on" : "autostart-off"); };
    // The host is set before the tray starts and never changes; reading the entry touches
    // only its file.
    actions.autostartOn = [] { return program().app.player.host.readAutostart().on; };
    actions.shown = [](bool shown) { post(shown ? "tray-shown" : "tray-gone"); };
    return actions;
}

}  // namespace

std::string startTrayIcon() {
    Result<std::unique_ptr<Tray>> started = startTray(trayActions());
    if (!started) return std::string(texts::kTrayMissingLinux) + " (" + started.error->text + ")";
    trayItem() = std::move(started.value);
    // Without a host the item stays on the bus: a tray that comes later shows it.
    return trayItem()->hostPresent() ? std::string() : std::string(texts::kTrayMissingLinux);
}

void stopTrayIcon() { trayItem().reset(); }

}  // namespace veltrane
