#pragma once
// Opening the editor from an elevated copy without an elevated browser. A program started by
// an elevated one inherits its token, so ShellExecute would start the player's browser with
// administrator rights, where any page it shows would run with them. Explorer runs with the
// player's ordinary rights: asked through its desktop's shell folder view
// (IShellWindows::FindWindowSW with SWC_DESKTOP, the view's IShellFolderViewDual, its
// IShellDispatch2::ShellExecute), it starts the browser as itself.
#include <string_view>

namespace veltrane {

// True when Explorer took the address; false where it cannot be reached or runs elevated too
// (as under Wine), and the caller opens it the ordinary way.
bool openThroughExplorer(std::string_view url);

}  // namespace veltrane
