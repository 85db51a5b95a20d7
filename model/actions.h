#pragma once
// The player's actions as one table: each row is one action's identity wherever it is asked
// for — its word on the editor's /api/action and in the messages between threads, its key in
// settings.json and in the editor's hotkeys card, its hotkey slot (the row's position) and
// its factory combination, and its labels in the tray menu and the editor. What an action
// does is the desktop program's (one `switch` over Action, so a new row without a behaviour
// does not build). Adding an action is one row here, its texts and its behaviour.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "model/hotkey.h"

namespace veltrane {

enum class Action { Toggle, Beacon, NextProfile, PreviousProfile };

struct ActionRow {
    Action action;
    std::string_view word;              // "toggle": /api/action, messages between threads
    std::string_view key;               // "Toggle": settings.json and the editor's hotkeys card
    std::optional<Hotkey> factory;      // the combination a fresh settings file holds; none: ""
    // The action changes the stored state (profiles.json). The editor service then makes that
    // change itself, so that its answer can name a failure, and the program only refreshes.
    bool changesState;
    std::string_view menuLabel;         // the tray menu's item
    std::string_view editorLabel;       // the hotkeys card's line
};

inline constexpr std::array<ActionRow, 4> kActions{{
    {Action::Toggle, "toggle", "Toggle", kDefaultToggle, true, "Показать / скрыть прицел", "Показать или скрыть"},
    {Action::Beacon, "beacon", "Beacon", kDefaultBeacon, false, "Подсветить на 5 секунд", "Подсветить на 5 секунд"},
    {Action::NextProfile, "next-profile", "NextProfile", std::nullopt, true, "Следующий профиль", "Следующий профиль"},
    {Action::PreviousProfile, "previous-profile", "PreviousProfile", std::nullopt, true, "Предыдущий профиль",
     "Предыдущий профиль"},
}};

// One hotkey slot per action, in the table's order.
inline constexpr std::size_t kActionCount = kActions.size();

// The row of an action; every Action has one, at its own position.
const ActionRow& actionRow(Action action);

// The action a word names ("toggle"), or none.
std::optional<Action> actionNamed(std::string_view word);

// The action of a hotkey slot, or none past the table.
std::optional<Action> slotAction(std::size_t slot);

// The slot of an action's hotkey: its row's position.
constexpr std::size_t actionSlot(Action action) { return static_cast<std::size_t>(action); }

}  // namespace veltrane
