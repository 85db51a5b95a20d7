#include "codes/import.h"

#include <algorithm>

#include "codes/cs2_code.h"
#include "codes/csgo_code.h"
#include "codes/game_sketch.h"
#include "codes/limits.h"
#include "codes/pasted.h"
#include "codes/texts.h"
#include "codes/valorant_code.h"
#include "codes/veltrane_code.h"

namespace veltrane::codes {
namespace {

template <class T>
Result<Imported> fail(const Result<T>& decoded) {
    return Result<Imported>::fail(*decoded.error);
}

// "CSGO…" is an older code unless it has exactly the length of a CS2 code, which may
// begin with those letters too.
bool legacyShape(std::string_view code) { return code.starts_with("CSGO") && code.size() != 2 + kCs2Chars; }

bool drawsSomething(const Profile& p) {
    return p.Dot.On || p.Ring.On || std::any_of(p.Arms.begin(), p.Arms.end(), [](const Arm& a) { return a.On; });
}

[[nodiscard]] Result<Imported> importValorant(const ValorantCrosshair& v, int monitorHeight) {
    Imported imported = toProfile(sketchValorant(v, monitorHeight));
    // The game shows these outlines; a profile without them would show nothing at all.
    if (hollowOutlines(v) && !drawsSomething(imported.profile))
        return Result<Imported>::fail(std::string(kTextValorantOutlinesOnly));
    return {std::move(imported), {}};
}

}  // namespace

Result<Imported> importCode(std::string_view text, int monitorHeight) {
    using R = Result<Imported>;
    if (text.size() > kMaxCodeLength) return R::fail(std::string(kTextTooLong));
    std::string code = pastedCode(text);
    if (code.empty()) return R::fail(std::string(kTextEmpty));
    if (monitorHeight <= 0) monitorHeight = kDefaultScreenHeight;
    if (code.starts_with(kVeltranePrefix)) {
        Result<Profile> own = decodeVeltrane(code);
        if (!own) return fail(own);
        return {Imported{std::move(own.value), {}}, {}};  // the code carries every field
    }
    if (legacyShape(code)) {
        Result<LegacyCode> legacy = decodeLegacy(code);
        if (!legacy) return fail(legacy);
        if (legacy.value.version == 1) return {toProfile(sketchCsgo(legacy.value.csgo, monitorHeight)), {}};
        return {toProfile(sketchPixels(legacy.value.pixels, monitorHeight, std::string(kFormatCsgo))), {}};
    }
    if (code.starts_with("CS")) {
        Result<PixelCrosshair> cs2 = decodeCs2(code);
        if (!cs2) return fail(cs2);
        return {toProfile(sketchPixels(cs2.value, monitorHeight, std::string(kFormatCs2))), {}};
    }
    if (code == "0" || code.starts_with("0;")) {
        Result<ValorantCrosshair> valorant = decodeValorant(code);
        if (!valorant) return fail(valorant);
        return importValorant(valorant.value, monitorHeight);
    }
    return R::fail(std::string(kTextUnknownShape));
}

}  // namespace veltrane::codes
