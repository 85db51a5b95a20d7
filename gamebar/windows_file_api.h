#pragma once
// The file functions over Windows file handles, shared by the desktop build and the packaged
// app. The two differ only in how a path is opened: the packaged app must use
// CreateFile2FromAppW to reach its LocalState folder, while MinGW and Wine offer CreateFile2.
#include <windows.h>

#include <cstring>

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

    // FILE_ID_INFO's 128 bits, because on ReFS the 64-bit file index is documented as not
    // unique; where that class is refused (before Windows 8), the index serves. Either call
    // also looks the volume's serial number up, which costs about 1 ms a call under Wine 8,
    // so the stamp makes only one of them.
    Outcome<FileStamp> stampOf(FileHandle file) override {
        HANDLE handle = reinterpret_cast<HANDLE>(file);
        FILE_ID_INFO id{};
        FILE_BASIC_INFO basic{};
        FILE_STANDARD_INFO standard{};
        if (!GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) return stampByIndex(handle);
        if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) ||
            !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard))
            return Outcome<FileStamp>::fail(lastResult());
        FileStamp stamp{{id.VolumeSerialNumber, 0, 0},
                        static_cast<std::uint64_t>(standard.EndOfFile.QuadPart),
                        {basic.LastWriteTime.LowPart, static_cast<std::uint32_t>(basic.LastWriteTime.HighPart)}};
        std::memcpy(&stamp.identity.idLow, id.FileId.Identifier, 8);
        std::memcpy(&stamp.identity.idHigh, id.FileId.Identifier + 8, 8);
        return {stamp};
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

    static Outcome<FileStamp> stampByIndex(HANDLE handle) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(handle, &info)) return Outcome<FileStamp>::fail(lastResult());
        return {FileStamp{{info.dwVolumeSerialNumber, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow, 0},
                          std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow,
                          {info.ftLastWriteTime.dwLowDateTime, info.ftLastWriteTime.dwHighDateTime}}};
    }
};

}  // namespace veltrane::gamebar
