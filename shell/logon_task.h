#pragma once
// "Start with Windows, with the highest rights": a scheduled task that starts Veltrane at the
// player's logon, elevated where the account may be (RunLevel HighestAvailable), as tray tools
// that must see elevated games do. A Run value cannot start a program elevated; a task can,
// and Windows asks for consent once, when the task is registered (schtasks.exe /Create runs
// elevated), not at every logon.
//
// The task, one per account (its name carries the account's SID, so two players of one
// machine do not replace each other's):
//   \Veltrane <SID>, triggered at that account's logon, run with its interactive token,
//   "<Veltrane.exe>" --autostart; no time limit (Task Scheduler's default ends a task after
//   72 hours), started on battery and kept running when the power goes to battery (the
//   defaults would not start it on a laptop off the mains), normal priority (the default 7
//   is below normal), one instance at a time.
// Task Scheduler's XML schema: "Task Scheduler Schema" in Microsoft's reference (Task,
// LogonTrigger, Principal/RunLevel, Settings, Exec).
#include <optional>
#include <string>
#include <string_view>

#include "server/player_settings.h"

namespace veltrane {

// The task's name for the account with this SID (S-1-5-21-…).
std::string logonTaskName(std::string_view userSid);

// The task's definition for the program at exePath and the account with this SID, as UTF-8
// text (written to the file in UTF-16, as its declaration says).
std::string logonTaskXml(std::string_view exePath, std::string_view userSid);

// The program a task's XML starts (its first Exec's Command), unescaped; none without one.
std::optional<std::string> logonTaskCommand(std::string_view xml);

// schtasks.exe's arguments: register the task from the XML file (replacing one of that name),
// and delete it. None when a name or path holds a double quote (no Windows path does).
std::optional<std::string> schtasksCreate(std::string_view taskName, std::string_view xmlPath);
std::optional<std::string> schtasksDelete(std::string_view taskName);

// What Task Scheduler holds under the task's name.
struct LogonTaskSeen {
    bool present = false;
    std::optional<std::string> command;  // none when the task could not be read
};

// The autostart switch with the task beside the Run value: a task that starts this program
// (or one that cannot be read: registered elevated, it may be unreadable to a copy that is
// not) reads as on, with the highest rights; one that starts another copy names it.
AutostartStatus withLogonTask(AutostartStatus status, const LogonTaskSeen& task, std::string_view exePath);

}  // namespace veltrane
