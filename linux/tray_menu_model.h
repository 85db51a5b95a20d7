#pragma once
// The tray menu as data: its items in order, with the ids a menu host sends back on a
// click, and the action each id runs. The D-Bus menu and its tests read this one list.
#include <array>
#include <cstdint>

#include "linux/tray_actions.h"
#include "linux/texts.h"

namespace veltrane {

// Ids as the menu protocol carries them; 0 is the menu's root.
enum class TrayItem : std::int32_t { open = 1, toggle = 2, beacon = 3, autostart = 4, exit = 5 };

struct TrayMenuEntry {
    TrayItem id;
    const char* label;
    bool checkmark;  // shows the stored autostart state as a check mark
};

inline constexpr std::array<TrayMenuEntry, 5> kTrayMenu = {{
    {TrayItem::open, texts::kMenuOpen, false},
    {TrayItem::toggle, texts::kMenuToggle, false},
    {TrayItem::beacon, texts::kMenuBeacon, false},
    {TrayItem::autostart, texts::kMenuAutostartLinux, true},
    {TrayItem::exit, texts::kMenuExit, false},
}};

// The entry with this id, or nullptr for an id no item has.
const TrayMenuEntry* trayMenuEntry(std::int32_t id);

// Runs the action of the item with this id; false when no item has it. The autostart item
// switches from the state stored now (as the Windows menu does from the state it showed).
bool runTrayItem(std::int32_t id, const TrayActions& actions);

}  // namespace veltrane
