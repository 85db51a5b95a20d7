#include "shell/action_message.h"

#include "shell/messages.h"

namespace veltrane {

unsigned messageForAction(std::string_view action) {
    if (action == "refresh") return kRefreshMessage;
    if (action == "beacon") return kBeaconMessage;
    if (action == "exit") return kCloseMessage;
    if (action == "settings") return kSettingsMessage;
    return 0;
}

}  // namespace veltrane
