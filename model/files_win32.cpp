// Windows side of the file operations.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

#include "model/files.h"

namespace veltrane {
namespace {

bool isNotFound(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

Error pathError(const char* op, const std::filesystem::path& path, DWORD code) {
    return Error{std::string(op) + " " + pathToUtf8(path) + ": " + systemErrorText(static_cast<int>(code)),
                 isNotFound(code)};
}

std::string randomDigits() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return std::to_string(static_cast<std::uint32_t>(engine()));
}

HANDLE asHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// FILE_RENAME_INFO as Windows 10 1607 and later read it for FileRenameInfoEx: the flags
// word shares its place with the older ReplaceIfExists byte.
struct RenameInfoEx {
    DWORD Flags;
    HANDLE RootDirectory;
    DWORD FileNameLength;
    WCHAR FileName[1];
};
constexpr int kFileRenameInfoEx = 22;
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;

// Renames with POSIX semantics: the target is replaced even while another process holds it
// open with delete sharing. Systems before Windows 10 1607 (and Wine) refuse the request.
bool posixRename(const std::filesystem::path& source, const std::filesystem::path& target) {
    HANDLE file = CreateFileW(source.c_str(), DELETE | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const std::wstring name = std::filesystem::absolute(target).wstring();
    const std::size_t nameBytes = name.size() * sizeof(WCHAR);
    std::vector<std::byte> buffer(offsetof(RenameInfoEx, FileName) + nameBytes + sizeof(WCHAR));
    auto* info = reinterpret_cast<RenameInfoEx*>(buffer.data());
    info->Flags = kRenameReplaceIfExists | kRenamePosixSemantics;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, name.c_str(), nameBytes + sizeof(WCHAR));
    const BOOL done = SetFileInformationByHandle(file, static_cast<FILE_INFO_BY_HANDLE_CLASS>(kFileRenameInfoEx),
                                                 info, static_cast<DWORD>(buffer.size()));
    CloseHandle(file);
    return done != 0;
}

}  // namespace

std::string systemErrorText(int code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || !text) return "Windows error " + std::to_string(static_cast<unsigned>(code));
    std::wstring wide(text, length);
    LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) wide.pop_back();
    return pathToUtf8(std::filesystem::path(wide));
}

Status createFolders(const std::filesystem::path& dir) {
    std::filesystem::path partial;
    for (const auto& part : dir) {
        partial /= part;
        if (partial == partial.root_path() || partial == partial.root_name()) continue;
        if (CreateDirectoryW(partial.c_str(), nullptr)) continue;
        const DWORD code = GetLastError();
        if (code == ERROR_ALREADY_EXISTS || code == ERROR_ACCESS_DENIED) {
            const DWORD attributes = GetFileAttributesW(partial.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        }
        return pathError("mkdir", partial, code);
    }
    return {};
}

Result<TempFile> TempFile::create(const std::filesystem::path& dir, std::string_view prefix,
                                  std::string_view suffix) {
    for (int attempt = 0; attempt < 10000; ++attempt) {
        auto name = dir / pathFromUtf8(std::string(prefix) + randomDigits() + std::string(suffix));
        HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            TempFile file;
            file.path_ = std::move(name);
            file.handle_ = reinterpret_cast<std::intptr_t>(h);
            return {std::move(file), {}};
        }
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS)
            return Result<TempFile>::fail(pathError("open", name, code));
    }
    return Result<TempFile>::fail(pathError("open", dir, ERROR_FILE_EXISTS));
}

Status TempFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(asHandle(handle_), bytes.data(), chunk, &written, nullptr))
            return pathError("write", path_, GetLastError());
        bytes.remove_prefix(written);
    }
    return {};
}

Status TempFile::flush() {
    if (!FlushFileBuffers(asHandle(handle_))) return pathError("sync", path_, GetLastError());
    return {};
}

Status TempFile::close() {
    if (handle_ == -1) return {};
    HANDLE h = asHandle(handle_);
    handle_ = -1;
    if (!CloseHandle(h)) return pathError("close", path_, GetLastError());
    return {};
}

void TempFile::discard() noexcept {
    if (handle_ != -1) CloseHandle(asHandle(handle_));
    handle_ = -1;
    if (!path_.empty() && !renamed_) DeleteFileW(path_.c_str());
    path_.clear();
}

InputFile openForReading(const std::filesystem::path& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd == -1) {
        CloseHandle(h);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "rb");
    if (file == nullptr) _close(fd);  // closes the handle too
    return InputFile(file);
}

Result<std::string> readFile(const std::filesystem::path& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Result<std::string>::fail(pathError("open", path, GetLastError()));
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h, buffer, sizeof buffer, &got, nullptr)) {
            const DWORD code = GetLastError();
            CloseHandle(h);
            return Result<std::string>::fail(pathError("read", path, code));
        }
        if (got == 0) break;
        bytes.append(buffer, got);
    }
    CloseHandle(h);
    return {std::move(bytes), {}};
}

Status removeFile(const std::filesystem::path& path) {
    if (!DeleteFileW(path.c_str())) return pathError("remove", path, GetLastError());
    return {};
}

Status replaceFile(const std::filesystem::path& source, const std::filesystem::path& target) {
    if (posixRename(source, target)) return {};
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
    const DWORD code = GetLastError();
    return Error{"rename " + pathToUtf8(source) + " " + pathToUtf8(target) + ": " +
                     systemErrorText(static_cast<int>(code)),
                 isNotFound(code)};
}

}  // namespace veltrane
