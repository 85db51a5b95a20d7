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

    Outcome<FileStamp> stampOf(FileHandle file) override {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(file), &info)) return Outcome<FileStamp>::fail(lastResult());
        FileStamp stamp{{info.dwVolumeSerialNumber, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow, 0},
                        std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow,
                        {info.ftLastWriteTime.dwLowDateTime, info.ftLastWriteTime.dwHighDateTime}};
        // On ReFS the 64-bit index is documented as not unique; FILE_ID_INFO's 128 bits are.
        // Where that class is refused, the index serves.
        FILE_ID_INFO id{};
        if (GetFileInformationByHandleEx(reinterpret_cast<HANDLE>(file), FileIdInfo, &id, sizeof id)) {
            stamp.identity.volume = id.VolumeSerialNumber;
            std::memcpy(&stamp.identity.idLow, id.FileId.Identifier, 8);
            std::memcpy(&stamp.identity.idHigh, id.FileId.Identifier + 8, 8);
        }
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
};

}  // namespace veltrane::gamebar
