// The file functions over desktop Win32. The packaged app's *FromAppW variants (see
// gamebar/winrt) behave the same for a file inside the package's own folder; MinGW and Wine
// offer the plain ones.
#include <windows.h>

#include "gamebar/file_api.h"

namespace veltrane::gamebar {

namespace {

HResult lastResult() { return resultFromSystemError(GetLastError()); }

FILETIME toFiletime(FileTime time) { return {time.low, time.high}; }

class Win32FileApi final : public FileApi {
public:
    Outcome<FileAttributes> queryAttributes(const std::filesystem::path& path) override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
            return Outcome<FileAttributes>::fail(lastResult());
        return {FileAttributes{{data.ftLastWriteTime.dwLowDateTime, data.ftLastWriteTime.dwHighDateTime}}};
    }

    Outcome<FileHandle> openShared(const std::filesystem::path& path) override {
        HANDLE file = CreateFile2(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
        FILETIME a = toFiletime(first), b = toFiletime(second);
        return static_cast<int>(CompareFileTime(&a, &b));
    }

    void close(FileHandle file) override { CloseHandle(reinterpret_cast<HANDLE>(file)); }
};

}  // namespace

std::unique_ptr<FileApi> makeSystemFileApi() { return std::make_unique<Win32FileApi>(); }

}  // namespace veltrane::gamebar
