#pragma once
// A global hotkey as the player writes it ("Ctrl+Alt+F8"): modifier flags and a virtual-key
// code with the values that RegisterHotKey takes, and the text form used in settings.json.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

// Modifier flags as RegisterHotKey numbers them.
inline constexpr unsigned kModAlt = 0x1;
inline constexpr unsigned kModCtrl = 0x2;
inline constexpr unsigned kModShift = 0x4;
inline constexpr unsigned kModWin = 0x8;

struct Hotkey {
    unsigned modifiers = 0;  // kModAlt | kModCtrl | kModShift | kModWin
    unsigned key = 0;        // virtual-key code
    bool operator==(const Hotkey&) const = default;
};

// Parses "Ctrl+Alt+F8": modifiers in any order and letter case, each at most once, then one
// key name. At least one modifier is needed, so no plain key is taken from every program.
std::optional<Hotkey> parseHotkey(std::string_view text);

// The canonical text: modifiers in the order Ctrl, Alt, Shift, Win, then the key name.
std::string hotkeyName(const Hotkey& hotkey);

// One key a combination can end with: its virtual-key code, the name settings.json uses, and
// the browser's code for it (KeyboardEvent.code), which the editor's key capture reads.
struct HotkeyKey {
    unsigned vk;
    std::string name;
    std::string browserCode;
};

// Every key a combination can end with; the editor receives this table, so it never keeps
// a copy of its own.
const std::vector<HotkeyKey>& hotkeyKeys();

// The factory combinations on Windows.
inline constexpr Hotkey kDefaultToggle{kModCtrl | kModAlt, 0x77};  // Ctrl+Alt+F8
inline constexpr Hotkey kDefaultBeacon{kModCtrl | kModAlt, 0x78};  // Ctrl+Alt+F9
// On X, where Ctrl+Alt+F1…F12 switch consoles and never reach a client. Windows takes them
// as they are, so a settings.json written on Linux still holds combinations that work there.
inline constexpr Hotkey kDefaultToggleX{kModCtrl | kModShift, 0x77};  // Ctrl+Shift+F8
inline constexpr Hotkey kDefaultBeaconX{kModCtrl | kModShift, 0x78};  // Ctrl+Shift+F9

}  // namespace veltrane
