#include "codes/valorant_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "codes/limits.h"
#include "codes/lost_list.h"
#include "codes/sketch.h"
#include "codes/texts.h"

namespace veltrane::codes {
namespace {

// The game's sliders for these settings move by whole pixels.
constexpr double kMaxThickness = 10;
constexpr double kMaxInnerLength = 20;
constexpr double kMaxInnerOffset = 20;
constexpr double kMinOutline = 1, kMaxOutline = 6;
constexpr double kMinDot = 1, kMaxDot = 6;
constexpr Rgb kOutlineBlack{0, 0, 0};

std::string number(double value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc{} ? end : buffer);
}

// Profile pixels as the game's whole pixels within [low, high]; a fraction and a value
// brought in are listed.
double gamePixels(double px, double k, double low, double high, std::string_view what, std::vector<std::string>& lost) {
    const double value = px / k;
    double whole = std::round(value);
    if (std::fabs(whole - value) > 1e-9) addOnce(lost, std::string(kLostFraction));
    if (whole > high || whole < low) {
        const double fitted = std::clamp(whole, low, high);
        addOnce(lost, std::string(kLostValorantLimit) + sizeChange(what, value, fitted));
        whole = fitted;
    }
    return whole;
}

// The index whose colour this is, else the custom colour.
void setColor(const Color& color, ValorantCrosshair& v) {
    const Rgb rgb = color.rgb();
    for (int index = 0; index < 8; ++index) {
        ValorantCrosshair probe;
        probe.colorIndex = index;
        if (valorantColor(probe) == rgb) {
            v.colorIndex = index;
            return;
        }
    }
    v.colorIndex = 8;
    v.customColor = rgb;
}


// The lines of a pair (up and down, or left and right): their mean length, 0 when both
// are off; one of them off is listed, since the game draws both.
double pairLength(const Arm& a, const Arm& b, std::vector<std::string>& lost) {
    if (a.On != b.On) addOnce(lost, std::string(kLostValorantArmSet));
    if (a.On && b.On) return (a.Length + b.Length) / 2;
    return a.On ? a.Length : b.On ? b.Length : 0;
}

void setLines(const Profile& p, double k, double opacity, ValorantCrosshair& v, std::vector<std::string>& lost) {
    const auto& a = p.Arms;
    // Up and down share the vertical length, left and right the horizontal one (0 leaves a
    // pair out); width and gap are all four lines'.
    const double upright = pairLength(a[0], a[2], lost);
    const double across = pairLength(a[1], a[3], lost);
    double width = 0, gap = 0;
    int on = 0;
    for (const Arm& arm : a) {
        if (!arm.On) continue;
        width += arm.Width;
        gap += arm.Gap;
        ++on;
    }
    width /= on;
    gap /= on;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!a[i].On) continue;
        const double length = i % 2 ? across : upright;
        if (a[i].Length != length || a[i].Width != width || a[i].Gap != gap) addOnce(lost, std::string(kLostValorantUnequal));
    }
    ValorantLines& l = v.inner;
    l.on = true;
    l.thickness = gamePixels(width, k, 1, kMaxThickness, "толщина линий", lost);
    l.length = across > 0 ? gamePixels(across, k, 1, kMaxInnerLength, "длина линий", lost) : 0;
    l.verticalLength = upright > 0 ? gamePixels(upright, k, 1, kMaxInnerLength, "длина линий", lost) : 0;
    l.verticalApart = l.verticalLength != l.length;
    if (!l.verticalApart) l.verticalLength = ValorantLines{}.verticalLength;  // the game keeps its default
    l.offset = gamePixels(gap, k, 0, kMaxInnerOffset, "зазор", lost);
    l.opacity = opacity;
    l.movementError = l.firingError = false;
    addArmFormLost(p, lost);
}

void setDot(const Profile& p, double k, double opacity, ValorantCrosshair& v, std::vector<std::string>& lost) {
    v.dot = p.Dot.On;
    if (!p.Dot.On) return;
    v.dotOpacity = opacity;
    v.dotThickness = gamePixels(p.Dot.Size * 2, k, kMinDot, kMaxDot, "точка", lost);
    if (p.Dot.Color.rgb() != p.Color.rgb()) lost.emplace_back(kLostValorantDotColor);
    if (!p.SquareDot) lost.emplace_back(kLostRoundDot);
}

void setOutline(const Profile& p, double k, ValorantCrosshair& v, std::vector<std::string>& lost) {
    v.outlines = p.Outline > 0;
    if (!v.outlines) return;
    v.outlineOpacity = 1;  // the profile's outline is opaque
    v.outlineThickness = gamePixels(p.Outline, k, kMinOutline, kMaxOutline, "обводка", lost);
    if (p.OutlineColor.rgb() != kOutlineBlack) lost.emplace_back(kLostValorantOutlineColor);
}

void key(std::string& out, std::string_view name, const std::string& value) {
    out += ';';
    out += name;
    out += ';';
    out += value;
}

template <class T>
void keyIf(std::string& out, std::string_view name, T value, T fallback) {
    if (value == fallback) return;
    if constexpr (std::is_same_v<T, bool>)
        key(out, name, value ? "1" : "0");
    else
        key(out, name, number(static_cast<double>(value)));
}

void lineKeys(std::string& out, char prefix, const ValorantLines& l, const ValorantLines& d) {
    const std::string p(1, prefix);
    keyIf(out, p + "b", l.on, d.on);
    if (!l.on) return;
    keyIf(out, p + "t", l.thickness, d.thickness);
    keyIf(out, p + "l", l.length, d.length);
    keyIf(out, p + "v", l.verticalLength, d.verticalLength);
    keyIf(out, p + "g", l.verticalApart, d.verticalApart);
    keyIf(out, p + "o", l.offset, d.offset);
    keyIf(out, p + "a", l.opacity, d.opacity);
    keyIf(out, p + "m", l.movementError, d.movementError);
    keyIf(out, p + "f", l.firingError, d.firingError);
}

std::string hexColor(const std::array<std::uint8_t, 3>& rgb) {
    std::string text(Color::of(rgb).text().substr(1));
    return text + "FF";
}

}  // namespace

std::string encodeValorant(const ValorantCrosshair& v) {
    const ValorantCrosshair d;
    std::string out = "0;P";
    keyIf(out, "c", v.colorIndex, d.colorIndex);
    if (v.colorIndex == 8) key(out, "u", hexColor(v.customColor));
    keyIf(out, "h", v.outlines, d.outlines);
    keyIf(out, "t", v.outlineThickness, d.outlineThickness);
    keyIf(out, "o", v.outlineOpacity, d.outlineOpacity);
    keyIf(out, "d", v.dot, d.dot);
    keyIf(out, "z", v.dotThickness, d.dotThickness);
    keyIf(out, "a", v.dotOpacity, d.dotOpacity);
    lineKeys(out, '0', v.inner, d.inner);
    lineKeys(out, '1', v.outer, d.outer);
    return out;
}

Result<ValorantExported> exportValorant(const Profile& p, int monitorHeight) {
    using R = Result<ValorantExported>;
    if (!p.ImageID.empty()) return R::fail(std::string(kTextImageProfileValorant));
    const bool arms = std::any_of(p.Arms.begin(), p.Arms.end(), [](const Arm& a) { return a.On; });
    if (!arms && !p.Dot.On) return R::fail(std::string(kTextNothingForValorant));
    const double k = (monitorHeight > 0 ? monitorHeight : kDefaultScreenHeight) / kValorantScreenHeight;
    ValorantExported out;
    ValorantCrosshair& v = out.values;
    setColor(p.Color, v);
    // A tenth of a percent is what a profile keeps of an alpha; the game reads the fraction.
    const double opacity = std::round(p.Opacity * 10) / 1000;
    setOutline(p, k, v, out.lost);
    if (arms)
        setLines(p, k, opacity, v, out.lost);
    else
        v.inner.on = false;
    v.outer.on = false;
    setDot(p, k, opacity, v, out.lost);
    if (p.Ring.On) out.lost.emplace_back(kLostRing);
    if (p.Angle != 0) out.lost.emplace_back(kLostAngle);
    out.code = encodeValorant(v);
    return {std::move(out), {}};
}

}  // namespace veltrane::codes
