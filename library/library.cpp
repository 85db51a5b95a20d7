#include "library/library.h"

#include <exception>
#include <string_view>

#include "images/png.h"
#include "model/base64.h"
#include "model/json.h"
#include "render/render.h"

namespace veltrane {
namespace {

constexpr std::string_view dataURLPrefix = "data:image/png;base64,";

Status appendCard(std::string& out, const Preset& preset, const PngEncoder& encode) {
    const Image thumbnail = render(false, preset.Profile);
    Result<std::string> png = encode(thumbnail);
    if (!png) return png.error;
    std::string dataURL(dataURLPrefix);
    dataURL += base64(png.value);

    out += "{\"Category\":";
    writeJSON(out, std::string_view(preset.Category));
    out += ",\"Profile\":";
    writeJSON(out, preset.Profile);
    out += ",\"Thumbnail\":";
    writeJSON(out, std::string_view(dataURL));
    out += ",\"Width\":";
    writeJSON(out, static_cast<std::int64_t>(thumbnail.width));
    out += '}';
    return std::nullopt;
}

}  // namespace

Result<std::string> buildLibraryJSON(const std::vector<Preset>& presets, const PngEncoder& encode) {
    std::string out = "[";
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (i > 0) out += ',';
        if (Status failed = appendCard(out, presets[i], encode)) return Result<std::string>::fail(std::move(*failed));
    }
    out += ']';
    return Result<std::string>{std::move(out), std::nullopt};
}

Result<std::string> BuiltOnce::guardedBuild() noexcept {
    try {
        return build_();
    } catch (const std::exception& failure) {
        return Result<std::string>::fail(std::string("library: ") + failure.what());
    } catch (...) {
        return Result<std::string>::fail("library: build failed");
    }
}

const Result<std::string>& libraryJSON() {
    static BuiltOnce library([] { return buildLibraryJSON(builtins(), encodePng); });
    return library.get();
}

}  // namespace veltrane
