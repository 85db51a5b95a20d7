#include "shell/task_scheduler.h"

#include <windows.h>
#include <sddl.h>
#include <shellapi.h>
#include <taskschd.h>

#include <optional>
#include <string>
#include <vector>

#include "model/files.h"
#include "shell/programs.h"
#include "shell/win32/com.h"
#include "shell/win32/handles.h"
#include "shell/win32/text.h"

namespace veltrane {
namespace {

using win32::Bstr;
using win32::Com;

// schtasks.exe registers a task in well under a second; the bound is for a scheduler service
// that hangs.
constexpr DWORD kSchtasksWaitMs = 60000;

// The account's SID as text (S-1-5-21-…), from this process's token.
std::optional<std::string> userSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::nullopt;
    const win32::UniqueHandle owned(token);
    DWORD size = 0;
    GetTokenInformation(owned.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return std::nullopt;
    std::vector<unsigned char> buffer(size);
    if (!GetTokenInformation(owned.get(), TokenUser, buffer.data(), size, &size)) return std::nullopt;
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return std::nullopt;
    std::string sid = win32::narrow(text);
    LocalFree(text);
    return sid;
}

std::wstring schtasksPath() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, length < MAX_PATH ? length : 0) + L"\\schtasks.exe";
}

// Runs schtasks.exe with the arguments, elevated after the player's consent unless this copy
// already is, and waits for it.
Status runSchtasks(const std::string& arguments) {
    const std::wstring program = schtasksPath();
    const std::optional<std::wstring> parameters = win32::wide(arguments);
    if (!parameters) return Error{"недопустимое имя задания."};
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = selfElevated() ? L"open" : L"runas";
    info.lpFile = program.c_str();
    info.lpParameters = parameters->c_str();
    info.nShow = SW_HIDE;
    if (!ShellExecuteExW(&info)) {
        const DWORD error = GetLastError();
        if (error == ERROR_CANCELLED) return Error{"Windows не получил разрешения администратора (запрос отклонён)."};
        return Error{systemErrorText(static_cast<int>(error))};
    }
    const win32::UniqueHandle process(info.hProcess);
    if (!process) return Error{"schtasks.exe не запустился."};
    if (WaitForSingleObject(process.get(), kSchtasksWaitMs) != WAIT_OBJECT_0)
        return Error{"планировщик заданий Windows не ответил за минуту."};
    DWORD code = 1;
    if (!GetExitCodeProcess(process.get(), &code) || code != 0)
        return Error{"планировщик заданий Windows отказал (schtasks.exe, код " + std::to_string(code) + ")."};
    return std::nullopt;
}

// The definition as the file that schtasks.exe reads: UTF-16 (little-endian, with its byte
// order mark), as the XML declaration says.
std::string utf16File(std::string_view text) {
    const std::wstring wide = win32::wide(text).value_or(L"");
    std::string bytes = "\xFF\xFE";
    for (const wchar_t unit : wide) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    }
    return bytes;
}

}  // namespace

LogonTaskSeen readLogonTask() {
    const std::optional<std::string> sid = userSid();
    const std::optional<std::wstring> name = sid ? win32::wide(logonTaskName(*sid)) : std::nullopt;
    if (!name) return {};
    // The editor service's threads ask, and the window thread for the tray menu's check mark.
    const win32::ComSession com(COINIT_MULTITHREADED);
    const std::optional<Com<ITaskService>> service =
        com.create<ITaskService>(CLSID_TaskScheduler, CLSCTX_INPROC_SERVER, IID_ITaskService);
    if (!service) return {};
    VARIANT none;
    none.vt = VT_EMPTY;
    if (FAILED(service->get()->Connect(none, none, none, none))) return {};
    const Bstr root = com.text(L"\\");
    ITaskFolder* rawFolder = nullptr;
    if (!root.get() || FAILED(service->get()->GetFolder(root.get(), &rawFolder))) return {};
    const Com<ITaskFolder> folder(rawFolder);
    const Bstr taskName = com.text(*name);
    IRegisteredTask* rawTask = nullptr;
    const HRESULT found = taskName.get() ? folder.get()->GetTask(taskName.get(), &rawTask) : E_OUTOFMEMORY;
    if (found == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || found == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND))
        return {};
    // A task registered elevated may be closed to a copy that is not: it is there all the same.
    if (FAILED(found)) return {found == E_ACCESSDENIED, std::nullopt};
    const Com<IRegisteredTask> task(rawTask);
    BSTR rawXml = nullptr;
    if (FAILED(task.get()->get_Xml(&rawXml))) return {true, std::nullopt};
    const Bstr xml = com.adopt(rawXml);
    return {true, logonTaskCommand(win32::narrow(xml.get() ? xml.get() : L""))};
}

Status registerLogonTask(std::string_view exePath, const std::filesystem::path& folder) {
    const std::optional<std::string> sid = userSid();
    if (!sid) return Error{"не удалось узнать учётную запись Windows."};
    const std::filesystem::path file = folder / "logon-task.xml";
    const std::optional<std::string> arguments = schtasksCreate(logonTaskName(*sid), pathToUtf8(file));
    if (!arguments) return Error{"путь к папке Велтрейна не подходит для задания."};
    if (Status error = saveFileAtomically(file, "logon-task-", utf16File(logonTaskXml(exePath, *sid)))) return error;
    Status ran = runSchtasks(*arguments);
    static_cast<void>(removeFile(file));  // read by then, or of no use
    return ran;
}

Status deleteLogonTask() {
    const std::optional<std::string> sid = userSid();
    if (!sid) return Error{"не удалось узнать учётную запись Windows."};
    const std::optional<std::string> arguments = schtasksDelete(logonTaskName(*sid));
    if (!arguments) return Error{"недопустимое имя задания."};
    return runSchtasks(*arguments);
}

}  // namespace veltrane
