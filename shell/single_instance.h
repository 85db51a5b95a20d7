#pragma once
// One running program per logon session; a repeated launch hands over to it, whichever of the
// two runs as administrator (shell/instance_rules.h).
#include <optional>
#include <string>

#include "model/actions.h"
#include "model/error.h"
#include "shell/win32/handles.h"

namespace veltrane {

struct InstanceMutex {
    win32::UniqueHandle handle;  // empty when only an elevated copy may open it
    bool alreadyRunning = false;  // another process of this session created it first
};

// The session's instance mutex, or the system's error text.
Result<InstanceMutex> openInstanceMutex();

// How a start that found a copy running ends.
struct BesideRunning {
    bool carryOn = false;  // the running copy closed for this one: start up in its place
    std::string failure;   // what the player must be told; empty for a quiet end
};

// Looks for the running copy's window (up to 30 looks, 100 ms apart) and, by the two copies'
// elevation, hands it the editor's opening or `action`, takes its place, or ends quietly
// (autostarted). A copy that never showed a window (still starting, or stuck in a start-up
// message box) gives "Редактор уже запускается.", unless autostarted.
BesideRunning startBesideRunningCopy(std::optional<Action> action, bool autostarted, bool selfElevated);

}  // namespace veltrane
