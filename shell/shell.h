#pragma once
// The process-wide values of the shell: the one App and what the window thread keeps beside
// it. Everything here except `app` (under its own lock) is touched by the window thread only.
#include <windows.h>
#include <shellapi.h>

#include <filesystem>

#include "desktop/refresh_logic.h"
#include "server/app.h"
#include "shell/player.h"
#include "shell/tray_icon.h"

namespace veltrane {

struct Shell {
    App app;
    HWND window = nullptr;
    NOTIFYICONDATAW trayIcon{};
    Icon trayImage;  // the picture trayIcon shows, while it shows it
    UINT taskbarCreated = 0;  // 0 when the registration failed
    std::filesystem::path framePath;
    Beacon beacon;
    HWND lastForeground = nullptr;
    RefreshCycle refreshCycle;
    Player player;
};

Shell& shell();

}  // namespace veltrane
