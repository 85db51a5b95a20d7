#pragma once
// The actions' combinations as the system holds them, one slot per action of the table, and
// the move from one set to another: what to let go, what to register and, for each action
// whose new combination the system refuses, what to put back. The system calls themselves
// stay with the caller.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/actions.h"
#include "model/hotkey.h"
#include "model/settings.h"

namespace veltrane {

// Each action's combination at its slot (actionSlot); nullopt where an action holds none.
using HotkeySlots = std::array<std::optional<Hotkey>, kActionCount>;

// The system's side of a move: RegisterHotKey and UnregisterHotKey for an action's slot.
class HotkeyRegistry {
public:
    // False when the system refuses the combination (another program holds it).
    virtual bool add(std::size_t slot, const Hotkey& combination) = 0;
    virtual void remove(std::size_t slot) = 0;
    // The warning block's lines for the refused combinations: by default each is named as taken
    // by another program; a system that refuses some for a reason of its own says that instead.
    virtual std::string refusalWarning(const std::vector<Hotkey>& refused) const;

protected:
    ~HotkeyRegistry() = default;
};

struct HotkeyMove {
    HotkeySlots held;              // what the actions hold afterwards
    std::vector<Hotkey> refused;  // what the system refused, in the order asked
    std::string warning;          // the registry's refusalWarning for them; empty when none
};

// Takes the actions from `held` to `wanted`, each action on its own: a combination the player
// did not change never keeps the one they did from holding. Every combination that changes is
// let go first, so that one can pass to the other action (a swap, a move); then each new one is
// registered. An action whose new combination is refused gets its previous one back, unless the
// other action took that one in this move or the system refuses it now; then it holds none.
// Used alike at start, for a settings write and to put the stored set back.
HotkeyMove moveHotkeys(HotkeyRegistry& registry, const HotkeySlots& held, const HotkeySlots& wanted);

// The settings' combinations; a text that does not read gives the factory combination (none
// for an action without one).
HotkeySlots settingsHotkeys(const Settings& settings);

// What a settings write stores after the move, so that what holds is what is stored: each
// action's held combination; "" where the write asks for none; where it holds none, the first
// of the combination the write asked for (named in the move's warning), the one `stored` had
// and the factory one of `system` (PlayerHost::system) that no other action holds, else "".
// Written with the modifiers in the order Ctrl, Alt, Shift, Win.
void keepHeldHotkeys(Settings& next, const Settings& stored, const HotkeySlots& held, std::string_view system);

// "<combination> занята. Используйте кнопку редактора."
std::string combinationTakenWarning(std::string_view combination);

// The warnings of the refused combinations, one line each (the editor's warning block shows
// them one per line); empty when none was refused.
std::string refusedWarning(const std::vector<Hotkey>& refused);

// A refusal warning on one line, its messages joined by a space, as the older answers carry it.
std::string oneLine(std::string_view warning);

// The combinations' names, "" for a slot that holds none.
HotkeyTexts hotkeyNames(const HotkeySlots& slots);

}  // namespace veltrane
