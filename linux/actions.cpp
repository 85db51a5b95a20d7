#include "linux/actions.h"

#include <charconv>
#include <mutex>
#include <string>
#include <vector>

#include "linux/compositor_name.h"
#include "linux/program.h"
#include "linux/texts.h"
#include "linux/x_displays.h"
#include "model/displays.h"
#include "linux/x11.h"

namespace veltrane {
namespace {

// "tray:<id>": a click on the tray menu's item with that id.
bool trayClick(std::string_view action) {
    constexpr std::string_view prefix = "tray:";
    if (!action.starts_with(prefix)) return false;
    int id = 0;
    const std::string_view digits = action.substr(prefix.size());
    if (std::from_chars(digits.data(), digits.data() + digits.size(), id).ec == std::errc{})
        program().desktop.trayCommand(id);
    return true;
}

}  // namespace

void readMonitors() {
    Program& p = program();
    p.desktop.displaysRead(xMonitors(p.x));
}

void checkCompositor() {
    Program& p = program();
    const Atom selection = XInternAtom(p.x, compositorSelection(p.screen).c_str(), False);
    const bool compositor = XGetSelectionOwner(p.x, selection) != 0;
    if (const Status failed = p.overlay->setComposited(compositor)) p.desktop.setWarning(Warning::Compositor, failed->text);
    else if (compositor) p.desktop.setWarning(Warning::Compositor, {});
    else p.desktop.setWarning(Warning::Compositor, p.overlay->shapes() ? texts::kNoCompositor : texts::kNoCompositorNoShape);
}

void runAction(std::string_view action) {
    Program& p = program();
    if (p.desktop.message(action)) return;
    if (action == "tray-shown" || action == "tray-gone") p.desktop.trayShown(action == "tray-shown");
    else if (trayClick(action)) return;
    else p.host.aimReport(action);
}

}  // namespace veltrane
