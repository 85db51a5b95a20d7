#include "shell/action_message.h"

#include "model/actions.h"
#include "shell/messages.h"

namespace veltrane {

ActionMessage messageForAction(std::string_view word) {
    if (word == "refresh") return {kRefreshMessage};
    if (word == "settings") return {kSettingsMessage};
    if (word == "hotkeys") return {kHotkeysMessage};
    if (word == "open") return {kOpenEditorMessage};
    if (word == "exit") return {kCloseMessage};
    if (const std::optional<Action> action = actionNamed(word)) return {kActionMessage, actionSlot(*action)};
    return {};
}

}  // namespace veltrane
