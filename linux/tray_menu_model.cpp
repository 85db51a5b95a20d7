#include "linux/tray_menu_model.h"

namespace veltrane {
namespace {

template <class... Args, class F>
void call(const F& callback, Args... args) {
    if (callback) callback(args...);
}

}  // namespace

const TrayMenuEntry* trayMenuEntry(std::int32_t id) {
    for (const TrayMenuEntry& entry : kTrayMenu)
        if (static_cast<std::int32_t>(entry.id) == id) return &entry;
    return nullptr;
}

bool runTrayItem(std::int32_t id, const TrayActions& actions) {
    const TrayMenuEntry* entry = trayMenuEntry(id);
    if (!entry) return false;
    switch (entry->id) {
        case TrayItem::open: call(actions.open); break;
        case TrayItem::toggle: call(actions.toggle); break;
        case TrayItem::beacon: call(actions.beacon); break;
        case TrayItem::autostart: call(actions.autostart, !(actions.autostartOn && actions.autostartOn())); break;
        case TrayItem::exit: call(actions.exit); break;
    }
    return true;
}

}  // namespace veltrane
