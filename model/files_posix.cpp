// POSIX side of the file operations.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "model/files.h"

namespace veltrane {
namespace {

Error pathError(const char* op, const std::filesystem::path& path, int code) {
    return Error{std::string(op) + " " + pathToUtf8(path) + ": " + systemErrorText(code), code == ENOENT};
}

std::string randomDigits() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return std::to_string(static_cast<std::uint32_t>(engine()));
}

}  // namespace

std::string systemErrorText(int code) { return std::strerror(code); }

Status createFolders(const std::filesystem::path& dir) {
    std::filesystem::path partial;
    for (const auto& part : dir) {
        partial /= part;
        if (partial == partial.root_path()) continue;
        if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
        return pathError("mkdir", partial, errno);
    }
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0) return pathError("mkdir", dir, errno);
    if (!S_ISDIR(info.st_mode)) return pathError("mkdir", dir, ENOTDIR);
    return {};
}

Result<TempFile> TempFile::create(const std::filesystem::path& dir, std::string_view prefix,
                                  std::string_view suffix) {
    for (int attempt = 0; attempt < 10000; ++attempt) {
        auto name = dir / (std::string(prefix) + randomDigits() + std::string(suffix));
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            TempFile file;
            file.path_ = std::move(name);
            file.handle_ = fd;
            return {std::move(file), {}};
        }
        if (errno != EEXIST) return Result<TempFile>::fail(pathError("open", name, errno));
    }
    return Result<TempFile>::fail(pathError("open", dir / (std::string(prefix) + "*" + std::string(suffix)), EEXIST));
}

Status TempFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return pathError("write", path_, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

Status TempFile::flush() {
    if (::fsync(static_cast<int>(handle_)) != 0) return pathError("sync", path_, errno);
    return {};
}

Status TempFile::close() {
    if (handle_ < 0) return {};
    const int fd = static_cast<int>(handle_);
    handle_ = -1;
    if (::close(fd) != 0) return pathError("close", path_, errno);
    return {};
}

void TempFile::discard() noexcept {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
    if (!path_.empty() && !renamed_) ::unlink(path_.c_str());
    path_.clear();
}

InputFile openForReading(const std::filesystem::path& path) { return InputFile(std::fopen(path.c_str(), "rb")); }

Result<std::string> readFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Result<std::string>::fail(pathError("open", path, errno));
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const auto got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            return Result<std::string>::fail(pathError("read", path, code));
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return {std::move(bytes), {}};
}

Status removeFile(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) return pathError("remove", path, errno);
    return {};
}

Status replaceFile(const std::filesystem::path& source, const std::filesystem::path& target) {
    if (::rename(source.c_str(), target.c_str()) != 0) {
        const int code = errno;
        return Error{"rename " + pathToUtf8(source) + " " + pathToUtf8(target) + ": " + systemErrorText(code),
                     code == ENOENT};
    }
    return {};
}

}  // namespace veltrane
