#include "model/hotkey_refusal.h"

#include <algorithm>
#include <array>

namespace veltrane {
namespace {

constexpr unsigned kTab = 0x09, kDelete = 0x2E, kF1 = 0x70, kF4 = 0x73, kF12 = 0x7B;

// Windows' own: closing a window, switching windows, locking the session, the secure
// attention sequence, the task view, the desktop, Game Bar.
constexpr std::array<Hotkey, 7> kReserved{{
    {kModAlt, kF4}, {kModAlt, kTab}, {kModWin, 'L'}, {kModCtrl | kModAlt, kDelete},
    {kModWin, kTab}, {kModWin, 'D'}, {kModWin, 'G'},
}};
constexpr std::array<unsigned, 7> kEditingLetters{'C', 'V', 'X', 'A', 'Z', 'Y', 'S'};

bool onWindows(std::string_view system) { return system == "Windows"; }

// The X server switches consoles with these on its default keymap: a grab never sees them.
bool consoleSwitch(const Hotkey& hotkey) {
    return hotkey.modifiers == (kModCtrl | kModAlt) && hotkey.key >= kF1 && hotkey.key <= kF12;
}

}  // namespace

std::string shownHotkey(const Hotkey& hotkey, std::string_view system) {
    std::string name = hotkeyName(hotkey);
    if (!onWindows(system) && name.starts_with("Win+")) name.replace(0, 3, "Super");
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A "+" between parts; the key itself may be "+" ("Num+") and is kept.
        if (name[i] == '+' && i + 1 < name.size()) out += " + ";
        else out += name[i];
    }
    return out;
}

std::string hotkeyRefusal(const Hotkey& hotkey, std::string_view system) {
    const std::string shown = shownHotkey(hotkey, system);
    if (!onWindows(system) && consoleSwitch(hotkey))
        return shown + " на Linux переключает консоли: выберите другое сочетание.";
    // Linux desktops keep the same ones (closing and switching windows, locking, the desktop),
    // and Win + G means nothing there but is refused alike, so that one file suits both systems.
    if (std::find(kReserved.begin(), kReserved.end(), hotkey) != kReserved.end())
        return shown + (onWindows(system) ? " занято Windows: выберите другое сочетание."
                                          : " занято рабочим столом: выберите другое сочетание.");
    const bool letter = (hotkey.key >= 'A' && hotkey.key <= 'Z');
    const bool digit = (hotkey.key >= '0' && hotkey.key <= '9');
    if (hotkey.modifiers == kModCtrl &&
        std::find(kEditingLetters.begin(), kEditingLetters.end(), hotkey.key) != kEditingLetters.end())
        return shown + " — привычное сочетание для правки текста: выберите другое.";
    if (hotkey.modifiers == kModShift && (letter || digit))
        return shown + (onWindows(system) ? " мешает набору текста: добавьте ещё Ctrl, Alt или Win."
                                          : " мешает набору текста: добавьте ещё Ctrl, Alt или Super.");
    return {};
}

std::vector<std::pair<std::string, std::string>> refusedHotkeys(std::string_view system) {
    std::vector<Hotkey> candidates(kReserved.begin(), kReserved.end());
    for (unsigned letter : kEditingLetters) candidates.push_back({kModCtrl, letter});
    for (unsigned key = '0'; key <= '9'; ++key) candidates.push_back({kModShift, key});
    for (unsigned key = 'A'; key <= 'Z'; ++key) candidates.push_back({kModShift, key});
    if (!onWindows(system))
        for (unsigned key = kF1; key <= kF12; ++key) candidates.push_back({kModCtrl | kModAlt, key});
    std::vector<std::pair<std::string, std::string>> out;
    for (const Hotkey& hotkey : candidates) out.emplace_back(hotkeyName(hotkey), hotkeyRefusal(hotkey, system));
    return out;
}

}  // namespace veltrane
