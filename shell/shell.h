#pragma once
// The process-wide values of the Windows program: the one App, the desktop program over it and
// what the window thread keeps beside them. Everything here except `app` (under its own lock)
// is touched by the window thread only.
#include <windows.h>
#include <shellapi.h>

#include <filesystem>

#include "desktop/desktop.h"
#include "desktop/stacking.h"
#include "server/app.h"
#include "shell/tray_icon.h"
#include "shell/tray_retry.h"
#include "shell/windows_host.h"

namespace veltrane {

struct Shell {
    App app;
    HWND window = nullptr;
    NOTIFYICONDATAW trayIcon{};
    Icon trayImage;  // the picture trayIcon shows, while it shows it
    UINT taskbarCreated = 0;  // 0 when the registration failed
    TrayRetry trayRetry;      // the tries of the tray icon while the shell starts
    std::filesystem::path framePath;
    HWND lastForeground = nullptr;  // the window in front when the overlay was last raised
    win32::WinEventHook foregroundHook;  // tells of every new window in front
    win32::WinEventHook stackingHook;    // tells of windows shown and of z-order changes
    ZOrderWatch stacking;                // whether and when the overlay is raised again
    WindowsHost host{*this};
    Desktop desktop{app, host};
};

Shell& shell();

}  // namespace veltrane
