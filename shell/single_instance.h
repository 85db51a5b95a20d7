#pragma once
// One running program per logon session; a repeated launch hands over to it.
#include <optional>

#include "model/actions.h"
#include "model/error.h"
#include "shell/win32/handles.h"

namespace veltrane {

struct InstanceMutex {
    win32::UniqueHandle handle;
    bool alreadyRunning = false;  // another process of this session created it first
};

// The session's instance mutex, or the system's error text.
Result<InstanceMutex> openInstanceMutex();

// Asks the running instance to open the editor, or to run `action`: up to 30 looks for its
// window, 100 ms apart. False when it never showed one (still starting, or stuck in a start-up
// message box).
bool handOverToRunningInstance(std::optional<Action> action);

}  // namespace veltrane
