#pragma once
// The test host's stand-ins for the platform behind the player's settings: a Run value kept in
// memory (starting as one that names another copy when VELTRANE_HOST_MOVED is set, as one that
// Task Manager switched off when VELTRANE_HOST_STARTUP_DISABLED is set), a fixed list of
// programs with visible windows, and hotkeys of which the combinations named by
// VELTRANE_HOST_TAKEN (separated by spaces) are held by other programs.
#include <string>

#include "server/player_settings.h"

namespace veltrane::testing {

PlayerHost testPlayerHost();

// What the shell does at start and on "settings", as far as the editor can see it: the
// hotkeys move to the stored pair where they differ, and what holds and the warning are
// published; with VELTRANE_HOST_ELEVATED_GAME set, an elevated game keeps the button from
// aiming while it is on. Called with App::mu held (app.send is called so).
void applyTestSettings(PlayerSettings& player);

}  // namespace veltrane::testing
