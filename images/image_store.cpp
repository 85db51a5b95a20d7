#include "images/image_store.h"

#include <cerrno>
#include <cstdio>

#include "images/limits.h"
#include "images/png.h"
#include "images/sha256.h"
#include "model/files.h"
#include "model/profile.h"

namespace veltrane {
namespace {

constexpr const char* kBadIdText = "Некорректный идентификатор PNG";
constexpr const char* kMissingText = "Файл PNG профиля недоступен. Импортируйте картинку снова";
constexpr const char* kDamagedText = "Повреждён PNG профиля";

// A stored picture is at most kMaxStoredSide on each side, so its decode never needs more.
constexpr PngLimits kStoredLimits{kMaxStoredSide, kMaxStoredSide,
                                  std::uint64_t{kMaxStoredSide} * kMaxStoredSide};

using Loaded = Result<std::shared_ptr<const Image>>;

}  // namespace

std::filesystem::path ImageCache::imagePath(const std::string& id) const {
    return stateFile_.parent_path() / "images" / (id + ".png");
}

Result<std::string> ImageCache::storeImage(const Image& image) const {
    using Id = Result<std::string>;
    auto encoded = encodePng(image);
    if (!encoded) return encoded;
    auto digest = sha256(encoded.value);
    if (!digest) return Id::fail(*digest.error);
    std::string id = hexLower(digest.value);
    std::filesystem::path target = imagePath(id);
    if (Status failed = createFolders(target.parent_path())) return Id::fail(*failed);
    auto temp = TempFile::create(target.parent_path(), "image-", ".tmp");
    if (!temp) return Id::fail(*temp.error);
    // Not flushed: the name is the digest of the bytes, and a torn file after a crash is
    // refused by the loader like any damaged one.
    Status written = temp.value.write(encoded.value);
    Status closed = temp.value.close();
    if (written) return Id::fail(*written);
    if (closed) return Id::fail(*closed);
    if (Status failed = temp.value.renameTo(target)) return Id::fail(*failed);
    return {std::move(id), {}};
}

Loaded ImageCache::loadImage(const std::string& id) {
    // Held for the whole call, file and decoding included: the later of two loads decides
    // the entry, and a picture is never decoded twice at once.
    std::lock_guard<std::mutex> hold(lock_);
    if (pixels_ && id == id_) return {pixels_, {}};
    if (!validImageID(id)) return Loaded::fail(kBadIdText);
    InputFile file = openForReading(imagePath(id));
    if (!file) return Loaded::fail(kMissingText);
    auto header = readPngHeader(file.get());
    if (!header || header.value.width > kMaxStoredSide || header.value.height > kMaxStoredSide)
        return Loaded::fail(kDamagedText);
    if (std::fseek(file.get(), 0, SEEK_SET) != 0) return Loaded::fail(systemErrorText(errno));
    auto decoded = decodePng(file.get(), kStoredLimits);
    if (!decoded) return Loaded::fail(*decoded.error);
    pixels_ = std::make_shared<const Image>(std::move(decoded.value));
    id_ = id;
    return {pixels_, {}};
}

}  // namespace veltrane
