#pragma once
// One Veltrane per logon session, whichever of the two copies runs as administrator.
//
// The instance mutex of an elevated copy carries its high integrity label and an elevated
// token's default DACL, so a start that is not elevated cannot open it with the full access
// CreateMutexW asks for: CreateMutexW fails with ERROR_ACCESS_DENIED (its reference: "If the
// mutex is a named mutex and the object existed before this function call ... the caller
// does not have MUTEX_ALL_ACCESS access ... the function fails"). That failure means that a
// copy runs, as ERROR_ALREADY_EXISTS does; any other failure is the system's error.
//
// Once a copy runs, the second start looks for its window and, by the two elevations:
//   second start  running copy   what happens
//   not elevated  not elevated   hand over (open the editor, or the command line's action)
//   not elevated  elevated       hand over: the elevated copy lets these messages through
//                                (ChangeWindowMessageFilterEx); if a copy refuses them
//                                anyway (PostMessage fails with ERROR_ACCESS_DENIED under
//                                User Interface Privilege Isolation), the player is told
//                                what to do (kElevatedCopyRefused)
//   elevated      not elevated   replace: the player asked for administrator rights (for an
//                                elevated game), so the running copy is asked to close as
//                                its «Выход» does, and this one starts in its place
//   elevated      elevated       hand over
// Started by the system at logon (--autostart), a second start does nothing, except that an
// elevated one still replaces a copy that is not (the logon task beside a Run value).
#include <optional>

namespace veltrane {

enum class MutexOutcome { First, Running, Failed };

// CreateMutexW's outcome: whether it gave a handle, and its last error right after.
MutexOutcome mutexOutcome(bool handle, unsigned long lastError);

enum class SecondStart { HandOver, Replace, Quit };

// What a start does when a copy runs. runningElevated: none when its process cannot be asked.
SecondStart secondStart(bool selfElevated, std::optional<bool> runningElevated, bool autostarted);

enum class PostOutcome { Delivered, Refused, Failed };

// PostMessageW's outcome: its result and the last error right after.
PostOutcome postOutcome(bool posted, unsigned long lastError);

}  // namespace veltrane
