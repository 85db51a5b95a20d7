#include "shell/autostart.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "model/files.h"
#include "shell/local_app_data.h"
#include "shell/logon_task.h"
#include "shell/startup_approved.h"
#include "shell/task_scheduler.h"
#include "shell/win32/text.h"
#include "shell/windows_player.h"

namespace veltrane {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Task Manager's switch for the Run value of the same name (see shell/startup_approved.h).
constexpr wchar_t kApprovedKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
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

// The StartupApproved value's bytes, or none when there is no such binary value.
std::optional<std::vector<unsigned char>> approvedValue() {
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kApprovedKey, kValueName, RRF_RT_REG_BINARY, nullptr, nullptr, &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    std::vector<unsigned char> data(bytes);
    if (bytes == 0) return data;
    if (RegGetValueW(HKEY_CURRENT_USER, kApprovedKey, kValueName, RRF_RT_REG_BINARY, nullptr, data.data(), &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    data.resize(bytes);
    return data;
}

// Both go: a StartupApproved value left behind would switch a later Run value off.
Status removeRunValue() {
    for (const wchar_t* key : {kRunKey, kApprovedKey}) {
        const LSTATUS result = RegDeleteKeyValueW(HKEY_CURRENT_USER, key, kValueName);
        if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) return Error{systemErrorText(static_cast<int>(result))};
    }
    return std::nullopt;
}

// The task goes only where there is one: deleting it asks for consent.
Status removeLogonTask() { return readLogonTask().present ? deleteLogonTask() : std::nullopt; }

}  // namespace

AutostartStatus readAutostart() {
    const std::optional<std::wstring> data = runValue();
    std::optional<std::string> text;
    if (data) text = win32::narrow(*data);
    const std::string exe = win32::narrow(programFile());
    return withLogonTask(autostartStatus(text, exe, approvedValue()), readLogonTask(), exe);
}

Status writeAutostart(bool on) {
    if (!on) {
        if (Status error = removeRunValue()) return error;
        return removeLogonTask();
    }
    const std::optional<std::wstring> data = win32::wide(runValueData(win32::narrow(programFile())));
    if (!data) return Error{"путь к Veltrane.exe не удалось записать в реестр. Переместите программу в папку с обычным именем и включите снова."};
    LSTATUS result = RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName, REG_SZ, data->c_str(),
                                     static_cast<DWORD>((data->size() + 1) * sizeof(wchar_t)));
    if (result != ERROR_SUCCESS) return Error{systemErrorText(static_cast<int>(result))};
    // Switching on here is the player's own choice: it overrides Task Manager's "disabled".
    if (const auto enabled = startupEnabling(approvedValue())) {
        result = RegSetKeyValueW(HKEY_CURRENT_USER, kApprovedKey, kValueName, REG_BINARY, enabled->data(),
                                 static_cast<DWORD>(enabled->size()));
        if (result != ERROR_SUCCESS) return Error{systemErrorText(static_cast<int>(result))};
    }
    return std::nullopt;
}

Status writeElevatedAutostart(bool elevated) {
    if (!elevated) {
        if (Status error = writeAutostart(true)) return error;
        return removeLogonTask();
    }
    Result<std::filesystem::path> cache = localAppData();
    if (!cache) return cache.error;
    // The Run value goes only once the task holds: a refused consent leaves the start as it was.
    if (Status error = registerLogonTask(win32::narrow(programFile()), cache.value / "Veltrane")) return error;
    return removeRunValue();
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
