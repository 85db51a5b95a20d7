#pragma once
// The file functions over Windows file handles, shared by the desktop build and the packaged
// app. The two differ only in how a path is opened: the packaged app must use
// CreateFile2FromAppW to reach its LocalState folder, while MinGW and Wine offer CreateFile2.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamebar/file_api.h"

namespace veltrane::gamebar {

using CreateFileFunction = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, DWORD, LPCREATEFILE2_EXTENDED_PARAMETERS);

template <CreateFileFunction createFile>
class WindowsFileApi final : public FileApi {
public:
    // Read, write and delete sharing let the main program replace the file while it is open here.
    Outcome<FileHandle> openShared(const std::filesystem::path& path) override {
        HANDLE file = createFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 OPEN_EXISTING, nullptr);
        if (file == INVALID_HANDLE_VALUE) return Outcome<FileHandle>::fail(lastResult());
        return {reinterpret_cast<FileHandle>(file)};
    }

    // From the folder's listing: FILE_ID_EXTD_DIR_INFO's 128-bit ids, because on ReFS the
    // 64-bit id is documented as not unique; where that class is refused (Windows 7, Wine 8),
    // FILE_ID_BOTH_DIR_INFO's 64-bit one. The per-file classes (FileIdInfo,
    // GetFileInformationByHandle) would need the file open, and look the volume up at each
    // call, about 1 ms under Wine 8.
    Outcome<FileStamp> stampOf(const std::filesystem::path& path) override {
        CREATEFILE2_EXTENDED_PARAMETERS parameters{};
        parameters.dwSize = sizeof parameters;
        parameters.dwFileFlags = FILE_FLAG_BACKUP_SEMANTICS;  // what opening a folder takes
        HANDLE folder = createFile(path.parent_path().c_str(), FILE_LIST_DIRECTORY,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, &parameters);
        if (folder == INVALID_HANDLE_VALUE) return Outcome<FileStamp>::fail(lastResult());
        OpenFile closer(*this, reinterpret_cast<FileHandle>(folder));
        const std::wstring name = path.filename().wstring();
        auto found = findListed<FILE_ID_EXTD_DIR_INFO>(folder, FileIdExtdDirectoryRestartInfo, FileIdExtdDirectoryInfo, name);
        if (found.error && found.error->code() == resultFromSystemError(ERROR_INVALID_PARAMETER))
            return findListed<FILE_ID_BOTH_DIR_INFO>(folder, FileIdBothDirectoryRestartInfo, FileIdBothDirectoryInfo, name);
        return found;
    }

    Outcome<std::uint32_t> read(FileHandle file, std::span<std::uint8_t> into) override {
        DWORD got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(file), into.data(), static_cast<DWORD>(into.size()), &got, nullptr))
            return Outcome<std::uint32_t>::fail(lastResult());
        return {got};
    }

    void close(FileHandle file) override { CloseHandle(reinterpret_cast<HANDLE>(file)); }

private:
    static HResult lastResult() { return resultFromSystemError(GetLastError()); }

    static void copyId(const FILE_ID_128& id, FileIdentity& identity) {
        std::memcpy(&identity.idLow, id.Identifier, 8);
        std::memcpy(&identity.idHigh, id.Identifier + 8, 8);
    }
    static void copyId(const LARGE_INTEGER& id, FileIdentity& identity) {
        identity.idLow = static_cast<std::uint64_t>(id.QuadPart);
    }

    // The stamp of the entry called name, reading the listing from its start.
    template <class Entry>
    static Outcome<FileStamp> findListed(HANDLE folder, FILE_INFO_BY_HANDLE_CLASS restart, FILE_INFO_BY_HANDLE_CLASS next,
                                         const std::wstring& name) {
        std::vector<std::uint64_t> buffer(8 * 1024);  // 64 KiB, aligned for the entries
        for (FILE_INFO_BY_HANDLE_CLASS kind = restart;; kind = next) {
            if (!GetFileInformationByHandleEx(folder, kind, buffer.data(), static_cast<DWORD>(buffer.size() * 8))) {
                if (GetLastError() == ERROR_NO_MORE_FILES) return Outcome<FileStamp>::fail(kResultFileNotFound);
                return Outcome<FileStamp>::fail(lastResult());
            }
            for (auto* entry = reinterpret_cast<const Entry*>(buffer.data());;
                 entry = reinterpret_cast<const Entry*>(reinterpret_cast<const std::uint8_t*>(entry) + entry->NextEntryOffset)) {
                if (CompareStringOrdinal(entry->FileName, static_cast<int>(entry->FileNameLength / sizeof(WCHAR)),
                                         name.c_str(), static_cast<int>(name.size()), TRUE) == CSTR_EQUAL)
                    return {stampOfEntry(*entry)};
                if (entry->NextEntryOffset == 0) break;
            }
        }
    }

    template <class Entry>
    static FileStamp stampOfEntry(const Entry& entry) {
        FileStamp stamp{{}, static_cast<std::uint64_t>(entry.EndOfFile.QuadPart),
                        {entry.LastWriteTime.LowPart, static_cast<std::uint32_t>(entry.LastWriteTime.HighPart)}};
        copyId(entry.FileId, stamp.identity);
        return stamp;
    }
};

}  // namespace veltrane::gamebar
