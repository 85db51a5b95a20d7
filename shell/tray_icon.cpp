#include "shell/tray_icon.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

#include "shell/messages.h"
#include "shell/texts.h"
#include "shell/win32/text.h"

namespace veltrane {

static_assert(sizeof(NOTIFYICONDATAW) == 976, "the shell expects the full x64 record");

// NOTIFYICONDATA's documentation asks for LoadIconMetric: it takes the image of the icon's
// group that fits SM_CXSMICON at the system DPI, where a 16-pixel icon would be scaled up and
// the class's 32-pixel one scaled down. Common Controls 6 (the manifest's dependency, which
// redirects this name to it as it would an import) has it. The program needs nothing else of
// comctl32.dll, so it is loaded for this call only: kept, it stays resident (1 MiB under Wine).
// The icon is the caller's (DestroyIcon), not the library's.
Icon loadTrayIcon(HINSTANCE module) {
    using LoadIconMetricFunction = decltype(&LoadIconMetric);
    const win32::Library comctl32(LoadLibraryW(L"comctl32.dll"));
    if (!comctl32) return Icon();
    const auto load = reinterpret_cast<LoadIconMetricFunction>(
        reinterpret_cast<void*>(GetProcAddress(comctl32.get(), "LoadIconMetric")));
    HICON icon = nullptr;
    if (!load || FAILED(load(module, MAKEINTRESOURCEW(1), LIM_SMALL, &icon))) return Icon();
    return Icon(icon);
}

NOTIFYICONDATAW makeTrayIcon(HWND window, HICON icon) {
    NOTIFYICONDATAW trayIcon{};
    trayIcon.cbSize = sizeof trayIcon;
    trayIcon.hWnd = window;
    trayIcon.uID = kTrayIconId;
    trayIcon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    trayIcon.uCallbackMessage = kTrayMessage;
    trayIcon.hIcon = icon;
    const std::wstring tip = win32::wide(texts::kTrayTip).value_or(L"");
    const std::size_t units = std::min(tip.size() + 1, std::size(trayIcon.szTip));
    std::wmemcpy(trayIcon.szTip, tip.c_str(), units);
    trayIcon.szTip[std::size(trayIcon.szTip) - 1] = L'\0';
    return trayIcon;
}

// Shell_NotifyIcon can report a failure for an add that the shell carried out once its own
// wait ran out, at logon above all; the next NIM_ADD then fails for an icon that is there.
// A modify succeeds only for an icon the shell holds, so it tells the two apart.
bool addTrayIcon(NOTIFYICONDATAW& trayIcon) {
    return Shell_NotifyIconW(NIM_ADD, &trayIcon) != 0 || Shell_NotifyIconW(NIM_MODIFY, &trayIcon) != 0;
}

void deleteTrayIcon(NOTIFYICONDATAW& trayIcon) { Shell_NotifyIconW(NIM_DELETE, &trayIcon); }

}  // namespace veltrane
