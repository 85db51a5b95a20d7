#pragma once
// The logon task (shell/logon_task.h) in Task Scheduler: read through its COM interface
// (ITaskService, no rights needed), registered and deleted by schtasks.exe, which Windows runs
// elevated after the player's consent when this copy is not elevated (ShellExecuteEx with
// the "runas" verb: one consent for each switch).
#include <filesystem>
#include <string_view>

#include "model/error.h"
#include "shell/logon_task.h"

namespace veltrane {

// What Task Scheduler holds under this account's task name; absent when the scheduler cannot
// be asked.
LogonTaskSeen readLogonTask();

// Registers (or replaces) the task that starts exePath at this account's logon with the
// highest rights. The definition goes through a file in `folder`, removed afterwards.
[[nodiscard]] Status registerLogonTask(std::string_view exePath, const std::filesystem::path& folder);

// Deletes this account's task.
[[nodiscard]] Status deleteLogonTask();

}  // namespace veltrane
