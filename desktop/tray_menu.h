#pragma once
// The tray menu as data, the same on both systems: its items in order, with the ids a menu
// host sends back on a click. Open the editor, one item per action of the table, start with
// the system (a check item), exit. The hosts draw it (a popup menu, a D-Bus menu) and hand a
// click's id to Desktop::trayCommand.
#include <string>
#include <string_view>
#include <vector>

#include "model/actions.h"

namespace veltrane {

enum class TrayCommand { Open, Run, Autostart, Exit };

struct TrayEntry {
    int id;  // never 0: a menu's root and "nothing chosen"
    TrayCommand command;
    Action action;  // for TrayCommand::Run
    std::string label;
    bool checkmark;  // shows whether the system starts the program
};

// The menu on the system named as PlayerHost::system has it ("Windows", "Linux"): the
// autostart item names the system.
std::vector<TrayEntry> trayMenu(std::string_view system);

// The entry with this id in `menu`, or nullptr.
const TrayEntry* trayEntry(const std::vector<TrayEntry>& menu, int id);

}  // namespace veltrane
