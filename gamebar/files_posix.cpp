// The file functions over POSIX, for native builds (tests and benchmarks). Renaming over an
// open file is always allowed here, which is what the Windows sharing mode asks for. The
// identity is device and inode; unlike NTFS's file index, a freed inode number can come back
// at once, which the nanosecond times here make harmless for tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "gamebar/file_api.h"

namespace veltrane::gamebar {

namespace {

// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t kUnixEpochAsFileTime = 116'444'736'000'000'000ull;

HResult resultFromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return kResultFileNotFound;
    case EACCES:
    case EPERM: return kResultAccessDenied;
    case ENOMEM: return kResultOutOfMemory;
    default: return kResultFail;
    }
}

FileTime fileTimeOf(const struct timespec& time) {
    std::uint64_t ticks = kUnixEpochAsFileTime + static_cast<std::uint64_t>(time.tv_sec) * 10'000'000ull +
                          static_cast<std::uint64_t>(time.tv_nsec) / 100;
    return {static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
}

class PosixFileApi final : public FileApi {
public:
    Outcome<FileHandle> openShared(const std::filesystem::path& path) override {
        int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) return Outcome<FileHandle>::fail(resultFromErrno(errno));
        return {file};
    }

    Outcome<FileStamp> stampOf(const std::filesystem::path& path) override {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) return Outcome<FileStamp>::fail(resultFromErrno(errno));
        FileIdentity identity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), 0};
        return {FileStamp{identity, static_cast<std::uint64_t>(status.st_size), fileTimeOf(status.st_mtim)}};
    }

    Outcome<std::uint32_t> read(FileHandle file, std::span<std::uint8_t> into) override {
        // Like ReadFile on a disk file: everything asked for, or up to the end of the file.
        std::size_t total = 0;
        while (total < into.size()) {
            auto got = ::read(static_cast<int>(file), into.data() + total, into.size() - total);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return Outcome<std::uint32_t>::fail(resultFromErrno(errno));
            if (got == 0) break;
            total += static_cast<std::size_t>(got);
        }
        return {static_cast<std::uint32_t>(total)};
    }

    void close(FileHandle file) override { ::close(static_cast<int>(file)); }
};

}  // namespace

std::unique_ptr<FileApi> makeSystemFileApi() { return std::make_unique<PosixFileApi>(); }

}  // namespace veltrane::gamebar
