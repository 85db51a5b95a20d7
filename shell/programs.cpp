#include "shell/programs.h"

#include "desktop/player_logic.h"
#include "shell/win32/handles.h"
#include "shell/win32/text.h"

namespace veltrane {
namespace {

std::string processProgram(DWORD processId) {
    // The least access there is: the image name only, never the process's memory.
    win32::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return {};
    wchar_t path[MAX_PATH * 2];
    DWORD length = static_cast<DWORD>(std::size(path));
    if (!QueryFullProcessImageNameW(process.get(), 0, path, &length)) return {};
    return programFromPath(win32::narrow(std::wstring_view(path, length)));
}

std::optional<bool> tokenElevated(HANDLE process) {
    HANDLE token = nullptr;
    // Documented to work on an elevated process from a non-elevated one of the same account
    // (OpenProcessToken, Remarks); another account's process stays unknown.
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
    const win32::UniqueHandle owned(token);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!GetTokenInformation(owned.get(), TokenElevation, &elevation, sizeof elevation, &size)) return std::nullopt;
    return elevation.TokenIsElevated != 0;
}

BOOL CALLBACK collect(HWND window, LPARAM data) {
    auto& names = *reinterpret_cast<std::vector<std::string>*>(data);
    if (!IsWindowVisible(window) || GetWindowTextLengthW(window) == 0 || GetWindow(window, GW_OWNER)) return TRUE;
    if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return TRUE;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == GetCurrentProcessId()) return TRUE;
    std::string name = processProgram(processId);
    if (!name.empty()) names.push_back(std::move(name));
    return TRUE;
}

}  // namespace

std::string windowProgram(HWND window) {
    if (!window) return {};
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId ? processProgram(processId) : std::string();
}

std::optional<bool> windowElevated(HWND window) {
    DWORD processId = 0;
    if (!window || !GetWindowThreadProcessId(window, &processId) || !processId) return std::nullopt;
    // The least access there is, as for the image name; the handle is closed at once.
    win32::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return std::nullopt;
    return tokenElevated(process.get());
}

bool selfElevated() { return tokenElevated(GetCurrentProcess()).value_or(false); }

std::vector<std::string> visiblePrograms() {
    std::vector<std::string> names;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&names));
    return programList(std::move(names));
}

}  // namespace veltrane
