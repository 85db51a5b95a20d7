#pragma once
// File operations shared by the state file, the image store and the frame file: folder
// creation, exclusive temporary files, flush and a rename that replaces the target in one
// step. Platform differences stay in files_posix.cpp and files_win32.cpp.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "model/error.h"

namespace veltrane {

// Creates dir and any missing parents with owner-only permissions (0700 where honoured).
Status createFolders(const std::filesystem::path& dir);

// An exclusively created temporary file "<prefix><random digits><suffix>" in a folder.
// The name is removed when the object goes away unless the file was renamed away.
class TempFile {
public:
    static Result<TempFile> create(const std::filesystem::path& dir, std::string_view prefix,
                                   std::string_view suffix);
    TempFile() = default;
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    const std::filesystem::path& path() const { return path_; }
    Status write(std::string_view bytes);
    Status flush();  // to stable storage
    Status close();
    // Renames the (closed) file over target, replacing it in one step.
    Status renameTo(const std::filesystem::path& target);

private:
    void discard() noexcept;
    std::filesystem::path path_;
    std::intptr_t handle_ = -1;  // fd, or HANDLE on Windows
    bool renamed_ = false;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// Writes bytes to target in one step: a temporary file "<tempPrefix>*.tmp" in the target's
// folder (created when missing), flushed to stable storage, then renamed over the target.
// The temporary name is removed on every way out.
Status saveFileAtomically(const std::filesystem::path& target, std::string_view tempPrefix,
                          std::string_view bytes);

// Opens a file for reading (binary). While it is open, the file may be renamed over or
// deleted: on Windows it is opened with delete sharing, so that storing the same file again
// meanwhile is not refused because of this reader. Null when it cannot be opened.
InputFile openForReading(const std::filesystem::path& path);

// Reads a whole file. A missing file gives an error with notFound set.
Result<std::string> readFile(const std::filesystem::path& path);

// Deletes a file. A missing file gives an error with notFound set.
Status removeFile(const std::filesystem::path& path);

// Replaces target with source in one step (POSIX rename semantics where the system has them).
Status replaceFile(const std::filesystem::path& source, const std::filesystem::path& target);

// UTF-8 text and paths, the same on both platforms (paths are UTF-16 on Windows).
std::filesystem::path pathFromUtf8(std::string_view text);
std::string pathToUtf8(const std::filesystem::path& path);

// The system's text for an error number (errno, or GetLastError on Windows).
std::string systemErrorText(int code);

}  // namespace veltrane
