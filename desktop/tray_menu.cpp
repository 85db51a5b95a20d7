#include "desktop/tray_menu.h"

#include "desktop/texts.h"

namespace veltrane {

std::vector<TrayEntry> trayMenu(std::string_view system) {
    std::vector<TrayEntry> menu;
    int id = 1;
    menu.push_back({id++, TrayCommand::Open, Action{}, texts::kMenuOpen, false});
    for (const ActionRow& row : kActions) menu.push_back({id++, TrayCommand::Run, row.action, std::string(row.menuLabel), false});
    menu.push_back({id++, TrayCommand::Autostart, Action{}, std::string(texts::autostartLabel(system)), true});
    menu.push_back({id++, TrayCommand::Exit, Action{}, texts::kMenuExit, false});
    return menu;
}

const TrayEntry* trayEntry(const std::vector<TrayEntry>& menu, int id) {
    for (const TrayEntry& entry : menu)
        if (entry.id == id) return &entry;
    return nullptr;
}

}  // namespace veltrane
