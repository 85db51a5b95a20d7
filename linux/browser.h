#pragma once
// The player's default browser, started with xdg-open on a file. This program does not wait
// for it, but looks at how it ended: xdg-open's status says whether a browser could be started.
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "model/error.h"

namespace veltrane {

// Starts xdg-open on `file` with no descriptor but the standard three (the editor's listening
// socket and connections must not live on in the browser); its pid.
[[nodiscard]] Result<pid_t> openInBrowser(const std::filesystem::path& file);

// Collects every child that has ended, so none stays a zombie; never waits. The wait status of
// `watched` (an xdg-open started here) when it is among them.
std::optional<int> collectEndedChildren(pid_t watched);

// The desktop entry that opens HTML files, as xdg-open will choose it ("firefox_firefox.desktop"),
// from `xdg-mime query default text/html`; "" when it names none or does not answer in time.
std::string htmlHandler();

// What a wait status of xdg-open says went wrong, in the player's words; "" for a success.
std::string openerFailure(int status);

}  // namespace veltrane
