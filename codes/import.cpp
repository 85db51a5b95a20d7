#include "codes/import.h"

#include "codes/cs2_code.h"
#include "codes/csgo_code.h"
#include "codes/game_sketch.h"
#include "codes/limits.h"
#include "codes/texts.h"
#include "codes/valorant_code.h"

namespace veltrane::codes {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

template <class T>
Result<Imported> fail(const Result<T>& decoded) {
    return Result<Imported>::fail(*decoded.error);
}

}  // namespace

Result<Imported> importCode(std::string_view text, int monitorHeight) {
    using R = Result<Imported>;
    if (text.size() > kMaxCodeLength) return R::fail(std::string(kTextTooLong));
    std::string_view code = trim(text);
    if (code.empty()) return R::fail(std::string(kTextEmpty));
    if (monitorHeight <= 0) monitorHeight = kDefaultScreenHeight;
    if (code.starts_with("CSGO-")) {
        Result<LegacyCode> legacy = decodeLegacy(code);
        if (!legacy) return fail(legacy);
        if (legacy.value.version == 1) return {toProfile(sketchCsgo(legacy.value.csgo, monitorHeight)), {}};
        return {toProfile(sketchPixels(legacy.value.pixels, monitorHeight, "CS:GO")), {}};
    }
    if (code.starts_with("CS")) {
        Result<PixelCrosshair> cs2 = decodeCs2(code);
        if (!cs2) return fail(cs2);
        return {toProfile(sketchPixels(cs2.value, monitorHeight, "CS2")), {}};
    }
    if (code == "0" || code.starts_with("0;")) {
        Result<ValorantCrosshair> valorant = decodeValorant(code);
        if (!valorant) return fail(valorant);
        return {toProfile(sketchValorant(valorant.value, monitorHeight)), {}};
    }
    return R::fail(std::string(kTextUnknownShape));
}

}  // namespace veltrane::codes
