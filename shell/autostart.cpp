#include "shell/autostart.h"

#include <windows.h>
#include <shellapi.h>

#include "model/files.h"
#include "shell/player_logic.h"
#include "shell/win32/text.h"

namespace veltrane {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Veltrane";

std::wstring programFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The value's data, or none when there is no such value (or it is not a text).
std::optional<std::wstring> runValue() {
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, data.data(), &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    data.resize(wcsnlen(data.c_str(), data.size()));
    return data;
}

}  // namespace

AutostartStatus readAutostart() {
    AutostartStatus status;
    status.available = true;
    const std::optional<std::wstring> data = runValue();
    if (!data) return status;
    const std::string text = win32::narrow(*data);
    status.on = runValueStarts(text, win32::narrow(programFile()));
    if (!status.on) status.other = runValuePath(text);
    return status;
}

Status writeAutostart(bool on) {
    LSTATUS result;
    if (on) {
        const std::optional<std::wstring> data = win32::wide(runValueData(win32::narrow(programFile())));
        if (!data) return Error{"path"};
        result = RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName, REG_SZ, data->c_str(),
                                 static_cast<DWORD>((data->size() + 1) * sizeof(wchar_t)));
    } else {
        result = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName);
        if (result == ERROR_FILE_NOT_FOUND) result = ERROR_SUCCESS;
    }
    if (result != ERROR_SUCCESS) return Error{systemErrorText(static_cast<int>(result))};
    return std::nullopt;
}

std::vector<std::string> commandLineArguments() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    if (!arguments) return result;
    for (int i = 0; i < count; ++i) result.push_back(win32::narrow(arguments[i]));
    LocalFree(arguments);
    return result;
}

}  // namespace veltrane
