#include "images/decode_import.h"

#include <algorithm>

#include "images/limits.h"
#include "images/png.h"
#include "images/resample.h"
#include "model/profile_limits.h"

namespace veltrane {
namespace {

constexpr const char* kNotPngText = "Выберите корректный PNG-файл";
constexpr const char* kTooLargeText = "PNG должен быть до 8 мегапикселей и до 8192 px по каждой стороне";
constexpr const char* kUnreadableText = "Не удалось прочитать пиксели PNG";
constexpr const char* kInvisibleText = "Картинка полностью прозрачна. Выберите PNG с видимым прицелом";

bool withinImportLimits(const PngHeader& header) {
    return header.width <= kMaxImportSide && header.height <= kMaxImportSide &&
           std::uint64_t{header.width} * header.height <= kMaxImportPixels;
}

bool anyVisible(const Image& image) {
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 0) return true;
    return false;
}

// The decoder gets the import limits too, so it could not allocate more even if the
// header check were ever bypassed.
constexpr PngLimits kImportLimits{kMaxImportSide, kMaxImportSide, kMaxImportPixels};

// The whole picture, decoded, then scaled onto at most kMaxStoredSide when it is larger.
// A large picture is decoded into a buffer that is never cleared: only the scaler reads it.
Result<Image> fittedPicture(std::string_view bytes, const PngHeader& header) {
    if (std::max(header.width, header.height) <= std::uint32_t{kMaxStoredSide}) return decodePng(bytes, kImportLimits);
    auto decoded = decodePngRaw(bytes, kImportLimits);
    if (!decoded) return Result<Image>::fail(*decoded.error);
    Rect target = fitDimensions(decoded.value.width, decoded.value.height, kMaxStoredSide);
    return {resizeCatmullRom(decoded.value.pixels.get(), decoded.value.width, decoded.value.height, target.width,
                             target.height),
            {}};
}

}  // namespace

Result<Image> decodeImport(std::string_view bytes) {
    auto header = readPngHeader(bytes);
    if (!header) return Result<Image>::fail(kNotPngText);
    if (!withinImportLimits(header.value)) return Result<Image>::fail(kTooLargeText);
    auto picture = fittedPicture(bytes, header.value);
    if (!picture) return Result<Image>::fail(kUnreadableText);
    if (!anyVisible(picture.value)) return Result<Image>::fail(kInvisibleText);
    return picture;
}

Profile importedProfile(const std::string& id, const Image& stored) {
    Profile profile = baseProfile();
    profile.ImageID = id;
    profile.ImageSize = std::min<std::int64_t>(kMaxImageSize, std::max(stored.width, stored.height));
    profile.AnchorX = 0.5;
    profile.AnchorY = 0.5;
    return profile;
}

}  // namespace veltrane
