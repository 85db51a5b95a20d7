#pragma once
// The process-wide values of the Linux program: the one App and what the main thread keeps
// beside it. Everything here except `app` (under its own lock) and `actions` (posted to from any
// thread) is touched by the main thread only.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "desktop/refresh_logic.h"
#include "linux/action_queue.h"
#include "linux/overlay.h"
#include "linux/paths.h"
#include "linux/player.h"
#include "server/app.h"

struct _XDisplay;

namespace veltrane {

struct Program {
    App app;
    LinuxPaths paths;
    _XDisplay* x = nullptr;
    int screen = 0;
    std::unique_ptr<Overlay> overlay;
    RefreshCycle refreshCycle;
    Beacon beacon;
    Player player;
    ActionQueue actions;
    // When a live frame from the editor grows too old and the stored state comes back.
    std::optional<std::chrono::steady_clock::time_point> liveDeadline;
    bool compositor = true;       // a compositing manager owns the screen's selection
    std::string trayWarning;      // why there is no tray icon; empty when it shows
    std::string browserWarning;   // why the last opening of the editor failed
    std::string aimWarning;       // why the aiming button cannot be read
    bool running = true;
};

Program& program();

}  // namespace veltrane
