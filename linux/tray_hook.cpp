#include "linux/tray_hook.h"

#include <cstdio>
#include <memory>
#include <string>

#include "linux/program.h"
#include "linux/status_notifier.h"

namespace veltrane {
namespace {

std::unique_ptr<Tray>& trayItem() {
    static std::unique_ptr<Tray> item;
    return item;
}

// The tray's callbacks run on its D-Bus thread: each only posts to the main loop.
TrayActions trayActions() {
    Program& p = program();
    TrayActions actions;
    actions.menu = p.desktop.trayItems();
    actions.open = [] { program().host.post("open"); };
    actions.clicked = [](int id) { program().host.post("tray:" + std::to_string(id)); };
    // The host is set before the tray starts and never changes; reading the entry touches
    // only its file.
    actions.autostartOn = [] { return program().app.player.host.readAutostart().on; };
    actions.shown = [](bool shown) { program().host.post(shown ? "tray-shown" : "tray-gone"); };
    return actions;
}

}  // namespace

bool startTrayIcon() {
    Result<std::unique_ptr<Tray>> started = startTray(trayActions());
    if (!started) {
        std::fprintf(stderr, "veltrane: %s\n", started.error->text.c_str());
        return false;
    }
    trayItem() = std::move(started.value);
    // Without a host the item stays on the bus: a tray that comes later shows it.
    return trayItem()->hostPresent();
}

void stopTrayIcon() { trayItem().reset(); }

}  // namespace veltrane
