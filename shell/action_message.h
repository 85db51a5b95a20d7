#pragma once
// The window message that carries a word another thread posts (Desktop::message's words).
#include <cstdint>
#include <string_view>

namespace veltrane {

struct ActionMessage {
    unsigned message = 0;     // 0 for a word no message carries
    std::uintptr_t wParam = 0;  // the action's slot, for kActionMessage
};

// "refresh", "settings", "hotkeys", "open", "exit" and the actions' words (kActionMessage with
// the action's slot).
ActionMessage messageForAction(std::string_view word);

}  // namespace veltrane
