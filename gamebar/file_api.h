#pragma once
// The file functions the widget reads the frame file with, as packaged apps have them
// (CreateFile2FromAppW, GetFileInformationByHandleEx, ReadFile, CloseHandle). Failures
// come back as values: every one of them is an expected outcome that the frame reader
// handles by itself.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "gamebar/platform_error.h"

namespace veltrane::gamebar {

// A Windows file time, 100 ns since 1601, as two 32-bit halves, low first.
struct FileTime {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    bool operator==(const FileTime&) const = default;
};

// What names one file while it exists: 128 bits, as FILE_ID_128 holds it (a 64-bit file id
// fills the low half where only that is known), and the volume where it is known (0 where
// the stamp comes from a folder's listing, whose files share one volume). A file renamed
// into place brings its own; a file rewritten in place keeps its own.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t idLow = 0;
    std::uint64_t idHigh = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What the widget compares between two looks at the frame file.
struct FileStamp {
    FileIdentity identity;
    std::uint64_t size = 0;
    FileTime lastWrite;
    bool operator==(const FileStamp&) const = default;
};

// An open file of FileApi. Closing is the api's job; see OpenFile for the owner.
using FileHandle = std::intptr_t;

class FileApi {
public:
    virtual ~FileApi() = default;
    // Opens an existing file for generic read, sharing read, write and delete, so that a
    // writer can replace it by rename while it is open here.
    [[nodiscard]] virtual Outcome<FileHandle> openShared(const std::filesystem::path& path) = 0;
    // Identity, size and last-write time of the file at path, taken without opening it: a
    // reader's open handle makes the main program's classic replace (its fallback where the
    // POSIX-semantics rename is refused) fail.
    [[nodiscard]] virtual Outcome<FileStamp> stampOf(const std::filesystem::path& path) = 0;
    // Reads up to into.size() bytes at the file position; the count read (short at the end).
    [[nodiscard]] virtual Outcome<std::uint32_t> read(FileHandle file, std::span<std::uint8_t> into) = 0;
    virtual void close(FileHandle file) = 0;
};

// Owns one open file of a FileApi and closes it on every way out.
class OpenFile {
public:
    OpenFile(FileApi& api, FileHandle handle) : api_(&api), handle_(handle) {}
    ~OpenFile() { api_->close(handle_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    FileHandle get() const { return handle_; }

private:
    FileApi* api_;
    FileHandle handle_;
};

// The file functions of the system the program runs on: Win32 on Windows, POSIX elsewhere.
std::unique_ptr<FileApi> makeSystemFileApi();

}  // namespace veltrane::gamebar
