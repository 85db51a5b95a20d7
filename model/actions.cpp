#include "model/actions.h"

namespace veltrane {

// A row out of place would give one action another's hotkey slot and key.
static_assert([] {
    for (std::size_t i = 0; i < kActions.size(); ++i)
        if (static_cast<std::size_t>(kActions[i].action) != i) return false;
    return true;
}());

const ActionRow& actionRow(Action action) { return kActions[static_cast<std::size_t>(action)]; }

std::optional<Action> actionNamed(std::string_view word) {
    for (const ActionRow& row : kActions)
        if (row.word == word) return row.action;
    return std::nullopt;
}

std::optional<Action> slotAction(std::size_t slot) {
    if (slot >= kActions.size()) return std::nullopt;
    return kActions[slot].action;
}

}  // namespace veltrane
