#include "shell/displays.h"

#include <cwchar>
#include <vector>

#include "shell/win32/text.h"

namespace veltrane {

static_assert(sizeof(MONITORINFOEXW) == 104);

BOOL CALLBACK monitorCallback(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;  // left out; the others still count
    const RECT& bounds = info.rcMonitor;
    const std::size_t nameLength = wcsnlen(info.szDevice, std::size(info.szDevice));
    reinterpret_cast<std::vector<Display>*>(list)->push_back(Display{
        win32::narrow(std::wstring_view(info.szDevice, nameLength)),
        static_cast<std::int64_t>(static_cast<std::int32_t>(bounds.right - bounds.left)),
        static_cast<std::int64_t>(static_cast<std::int32_t>(bounds.bottom - bounds.top)),
        (info.dwFlags & MONITORINFOF_PRIMARY) != 0,
        bounds.left,
        bounds.top,
    });
    return TRUE;
}

std::vector<Display> monitors() {
    std::vector<Display> displays;
    EnumDisplayMonitors(nullptr, nullptr, monitorCallback, reinterpret_cast<LPARAM>(&displays));
    return displays;
}

}  // namespace veltrane
