// The file functions of packaged apps (api-ms-win-core-file-fromapp), which reach the
// package's own LocalState folder.
#include "pch.h"

#include <fileapifromapp.h>

#include "gamebar/file_api.h"

namespace veltrane::gamebar {

namespace {

HResult lastResult() { return resultFromSystemError(GetLastError()); }

class FromAppFileApi final : public FileApi {
public:
    Outcome<FileAttributes> queryAttributes(const std::filesystem::path& path) override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExFromAppW(path.c_str(), GetFileExInfoStandard, &data))
            return Outcome<FileAttributes>::fail(lastResult());
        return {FileAttributes{{data.ftLastWriteTime.dwLowDateTime, data.ftLastWriteTime.dwHighDateTime}}};
    }

    Outcome<FileHandle> openShared(const std::filesystem::path& path) override {
        HANDLE file = CreateFile2FromAppW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
};

}  // namespace

std::unique_ptr<FileApi> makeSystemFileApi() { return std::make_unique<FromAppFileApi>(); }

}  // namespace veltrane::gamebar
