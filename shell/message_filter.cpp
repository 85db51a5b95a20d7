#include "shell/message_filter.h"

#include "shell/messages.h"

namespace veltrane {

void letThroughFromBelow(HWND window, UINT taskbarCreated) {
    for (const UINT message : {taskbarCreated, kTrayMessage, kOpenEditorMessage, kActionMessage, kCloseMessage}) {
        // A message that stays filtered is what happened before; nothing else depends on it.
        if (message != 0) ChangeWindowMessageFilterEx(window, message, MSGFLT_ALLOW, nullptr);
    }
}

}  // namespace veltrane
