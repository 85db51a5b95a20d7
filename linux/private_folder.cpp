#include "linux/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "linux/texts.h"
#include "model/files.h"

namespace veltrane {
namespace {

Error failed(const char* operation, const std::filesystem::path& folder, int code) {
    return Error{std::string(operation) + " " + pathToUtf8(folder) + ": " + systemErrorText(code), code == ENOENT};
}

}  // namespace

Status makePrivateFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return failed("mkdir", folder, errno);
    struct stat info {};
    // lstat: a link planted in the folder's place would lead the socket and the key elsewhere.
    if (::lstat(folder.c_str(), &info) != 0) return failed("lstat", folder, errno);
    if (!S_ISDIR(info.st_mode)) return failed("mkdir", folder, ENOTDIR);
    if (info.st_uid != ::getuid()) return Error{texts::kForeignFolder + pathToUtf8(folder)};
    // mkdir's mode went through the umask, and an old folder may have been widened.
    if ((info.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return failed("chmod", folder, errno);
    return {};
}

}  // namespace veltrane
