#include "model/files.h"

namespace veltrane {

Status saveFileAtomically(const std::filesystem::path& target, std::string_view tempPrefix,
                          std::string_view bytes) {
    const auto folder = target.parent_path();
    if (auto error = createFolders(folder)) return error;
    auto temp = TempFile::create(folder, tempPrefix, ".tmp");
    if (!temp) return temp.error;
    // From here the temporary name is removed on every way out (TempFile's destructor).
    Status failure = temp.value.write(bytes);
    if (!failure) failure = temp.value.flush();
    Status closed = temp.value.close();
    if (failure) return failure;
    if (closed) return closed;
    return temp.value.renameTo(target);
}

std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string pathToUtf8(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

TempFile::TempFile(TempFile&& other) noexcept
    : path_(std::move(other.path_)), handle_(other.handle_), renamed_(other.renamed_) {
    other.path_.clear();
    other.handle_ = -1;
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        discard();
        path_ = std::move(other.path_);
        handle_ = other.handle_;
        renamed_ = other.renamed_;
        other.path_.clear();
        other.handle_ = -1;
    }
    return *this;
}

TempFile::~TempFile() { discard(); }

Status TempFile::renameTo(const std::filesystem::path& target) {
    if (auto error = replaceFile(path_, target)) return error;
    renamed_ = true;
    return {};
}

}  // namespace veltrane
