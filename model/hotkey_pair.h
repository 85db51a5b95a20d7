#pragma once
// The two actions' combinations as the system holds them, and the move from one pair to
// another as a single step: what to let go, what to register and, when the system refuses
// anything, what to put back. The system calls themselves stay with the caller.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/hotkey.h"
#include "model/settings.h"

namespace veltrane {

// Show/hide at [kToggleSlot], the highlight at [kBeaconSlot]; nullopt where an action holds
// no combination.
inline constexpr std::size_t kToggleSlot = 0;
inline constexpr std::size_t kBeaconSlot = 1;
using HotkeyPair = std::array<std::optional<Hotkey>, 2>;

// The system's side of a move: RegisterHotKey and UnregisterHotKey for an action's slot.
class HotkeyRegistry {
public:
    // False when the system refuses the combination (another program holds it).
    virtual bool add(std::size_t slot, const Hotkey& combination) = 0;
    virtual void remove(std::size_t slot) = 0;
    // The warning line's text for the refused combinations: by default each is named as taken
    // by another program; a system that refuses some for a reason of its own says that instead.
    virtual std::string refusalWarning(const std::vector<Hotkey>& refused) const;

protected:
    ~HotkeyRegistry() = default;
};

struct HotkeyMove {
    HotkeyPair held;              // what the actions hold afterwards
    std::vector<Hotkey> refused;  // what the system refused, in the order asked
    std::string warning;          // the registry's refusalWarning for them; empty when none
};

// Takes the actions from `held` to `wanted`. Every combination that changes is let go first,
// so that one can pass to the other action (a swap, a move); then the new ones are
// registered. On any refusal the new registrations are let go and the previous pair is put
// back exactly, so the actions either hold all of `wanted` or what they held before.
HotkeyMove moveHotkeys(HotkeyRegistry& registry, const HotkeyPair& held, const HotkeyPair& wanted);

// The stored pair at start, or back after a write that stored nothing: first as one move;
// where that is refused, each action left without a combination then takes its own if the
// system lets it, so that one refused combination does not leave the other action without
// one. (A write does not do this: it stores the previous text of an action that holds none.)
HotkeyMove bindStoredHotkeys(HotkeyRegistry& registry, const HotkeyPair& held, const HotkeyPair& stored);

// The settings' combinations; a text that does not read gives the factory combination.
HotkeyPair settingsHotkeys(const Settings& settings);

// What a settings write stores after the move, so that what is stored is what is bound: each
// action's held combination, or where it holds none the one `stored` had. Both are written
// with the modifiers in the order Ctrl, Alt, Shift, Win.
void keepHeldHotkeys(Settings& next, const Settings& stored, const HotkeyPair& held);

// "<combination> занята. Используйте кнопку редактора."
std::string combinationTakenWarning(std::string_view combination);

// The warnings of the refused combinations joined by a space; empty when none was refused.
std::string refusedWarning(const std::vector<Hotkey>& refused);

// The combinations' names, "" for a slot that holds none.
std::array<std::string, 2> hotkeyNames(const HotkeyPair& pair);

}  // namespace veltrane
