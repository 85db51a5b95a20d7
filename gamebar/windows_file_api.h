#pragma once
// The file functions over Windows file handles, shared by the desktop build and the packaged
// app. The two differ only in how a path is queried and opened: the packaged app must use the
// *FromAppW variants to reach its LocalState folder, while MinGW and Wine offer the plain ones.
#include <windows.h>

#include "gamebar/file_api.h"

namespace veltrane::gamebar {

using QueryAttributesFunction = BOOL(WINAPI*)(LPCWSTR, GET_FILEEX_INFO_LEVELS, LPVOID);
using CreateFileFunction = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, DWORD, LPCREATEFILE2_EXTENDED_PARAMETERS);

template <QueryAttributesFunction queryAttributesOf, CreateFileFunction createFile>
class WindowsFileApi final : public FileApi {
public:
    Outcome<FileAttributes> queryAttributes(const std::filesystem::path& path) override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!queryAttributesOf(path.c_str(), GetFileExInfoStandard, &data))
            return Outcome<FileAttributes>::fail(lastResult());
        return {FileAttributes{{data.ftLastWriteTime.dwLowDateTime, data.ftLastWriteTime.dwHighDateTime}}};
    }

    // Read, write and delete sharing let the main program replace the file while it is open here.
    Outcome<FileHandle> openShared(const std::filesystem::path& path) override {
        HANDLE file = createFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 OPEN_EXISTING, nullptr);
        if (file == INVALID_HANDLE_VALUE) return Outcome<FileHandle>::fail(lastResult());
        return {reinterpret_cast<FileHandle>(file)};
    }

    Outcome<std::uint32_t> read(FileHandle file, std::span<std::uint8_t> into) override {
        DWORD got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(file), into.data(), static_cast<DWORD>(into.size()), &got, nullptr))
            return Outcome<std::uint32_t>::fail(lastResult());
        return {got};
    }

    int compareFileTime(FileTime first, FileTime second) override {
        FILETIME a{first.low, first.high}, b{second.low, second.high};
        return static_cast<int>(CompareFileTime(&a, &b));
    }

    void close(FileHandle file) override { CloseHandle(reinterpret_cast<HANDLE>(file)); }

private:
    static HResult lastResult() { return resultFromSystemError(GetLastError()); }
};

}  // namespace veltrane::gamebar
