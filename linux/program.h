#pragma once
// The process-wide values of the Linux program: the one App, the desktop program over it and
// what the main thread keeps beside them. Everything here except `app` (under its own lock) and
// `actions` (posted to from any thread) is touched by the main thread only.
#include <atomic>
#include <memory>

#include "desktop/desktop.h"
#include "linux/action_queue.h"
#include "linux/host.h"
#include "linux/overlay.h"
#include "linux/paths.h"
#include "server/app.h"

struct _XDisplay;

namespace veltrane {

struct Program {
    App app;
    LinuxPaths paths;
    _XDisplay* x = nullptr;
    int screen = 0;
    std::unique_ptr<Overlay> overlay;
    ActionQueue actions;
    bool running = true;
    std::atomic<bool> xLost = false;  // the X connection broke: the loop ends, X calls do nothing
    LinuxHost host{*this};
    Desktop desktop{app, host};
};

Program& program();

}  // namespace veltrane
