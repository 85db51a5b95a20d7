#include "codes/cs2_export.h"

#include <algorithm>
#include <cmath>

#include "codes/limits.h"
#include "codes/lost_list.h"
#include "codes/texts.h"

namespace veltrane::codes {
namespace {

// Values the game writes into a code made with its default dynamic settings.
PixelCrosshair defaults(int screenHeight) {
    PixelCrosshair v;
    v.screenHeight = std::clamp(screenHeight, kCs2MinScreenHeight, 0xFFFF);
    return v;
}

std::array<std::uint8_t, 4> rgba(const Color& color, std::uint8_t alpha) {
    const Rgb c = color.rgb();
    return {c[0], c[1], c[2], alpha};
}

// The same bytes, whatever the letter case of their digits.
bool sameColor(const Color& a, const Color& b) { return a.rgb() == b.rgb(); }

// A whole pixel count within [low, high]; a fraction is listed once.
int whole(double value, int low, int high, std::vector<std::string>& lost) {
    double rounded = std::round(value);
    if (std::fabs(rounded - value) > 1e-9) addOnce(lost, kLostFraction);
    return static_cast<int>(std::clamp(rounded, static_cast<double>(low), static_cast<double>(high)));
}

void setOutline(const Profile& p, PixelCrosshair& v, std::vector<std::string>& lost) {
    v.outlineMode = p.Outline <= 0 ? 0 : p.Outline < 0.75 ? 2 : 1;
    if (p.Outline != 0 && p.Outline != 0.5 && p.Outline != 1) lost.emplace_back(kLostOutlineWidth);
    v.outlineColor = rgba(p.OutlineColor, 255);
}

void setArms(const Profile& p, PixelCrosshair& v, std::vector<std::string>& lost) {
    std::array<bool, 4> on{};
    double length = 0, width = 0, gap = 0;
    int count = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        on[i] = p.Arms[i].On;
        if (!on[i]) continue;
        length += p.Arms[i].Length;
        width += p.Arms[i].Width;
        gap += p.Arms[i].Gap;
        ++count;
    }
    length /= count;
    width /= count;
    gap /= count;
    for (const Arm& arm : p.Arms)
        if (arm.On && (arm.Length != length || arm.Width != width || arm.Gap != gap)) addOnce(lost, kLostUnequalArms);
    v.style = kStaticCross;
    v.tStyle = !on[0] && on[1] && on[2] && on[3];
    if (count != 4 && !v.tStyle) lost.emplace_back(kLostArmSet);
    v.length = whole(length, 0, 255, lost);
    v.thickness = whole(width, 1, kCs2MaxThickness, lost);
    v.gap = whole(gap, -kCs2MaxGap, kCs2MaxGap, lost);
    addArmFormLost(p, lost);
    if (p.Ring.On) lost.emplace_back(kLostRing);
}

void setDot(const Profile& p, PixelCrosshair& v, std::vector<std::string>& lost) {
    v.dot = p.Dot.On;
    if (!p.Dot.On) return;
    if (!sameColor(p.Dot.Color, p.Color)) lost.emplace_back(kLostDotColor);
    if (std::fabs(p.Dot.Size * 2 - v.thickness) > 1e-9) lost.emplace_back(kLostDotSize);
    if (!p.SquareDot) lost.emplace_back(kLostRoundDot);
}

// The game draws a full circle or a square; any other form is shown as the circle.
int ringStyle(RingForm form, std::vector<std::string>& lost) {
    switch (form) {
    case RingForm::Full:
        return kStaticCircle;
    case RingForm::Square:
        return kStaticSquare;
    case RingForm::Pair:
    case RingForm::Sectors:
    case RingForm::Corners:
        break;
    }
    lost.emplace_back(kLostRingForm);
    return kStaticCircle;
}

// A circle or square alone: the game draws its band from the gap outwards, thickness wide.
void setRingAlone(const Profile& p, PixelCrosshair& v, std::vector<std::string>& lost) {
    v.style = ringStyle(p.RingForm, lost);
    if (!sameColor(p.Ring.Color, p.Color)) lost.emplace_back(kLostRingColor);
    v.thickness = whole(p.Ring.Width, 1, kCs2MaxThickness, lost);
    v.gap = whole(p.Ring.Size - p.Ring.Width / 2, 0, kCs2MaxGap, lost);
    v.length = 0;
}

}  // namespace

Result<Exported> exportCs2(const Profile& p, int monitorHeight) {
    using R = Result<Exported>;
    if (!p.ImageID.empty()) return R::fail(std::string(kTextImageProfile));
    bool arms = std::any_of(p.Arms.begin(), p.Arms.end(), [](const Arm& a) { return a.On; });
    if (!arms && !p.Dot.On && !p.Ring.On) return R::fail(std::string(kTextNothingToExport));
    Exported out;
    PixelCrosshair& v = out.values;
    v = defaults(monitorHeight > 0 ? monitorHeight : kDefaultScreenHeight);
    double alpha = std::clamp(std::round(p.Opacity * 2.55), 0.0, 255.0);
    v.color = rgba(p.Color, static_cast<std::uint8_t>(alpha));
    setOutline(p, v, out.lost);
    if (arms) {
        setArms(p, v, out.lost);
        setDot(p, v, out.lost);
    } else if (p.Ring.On) {
        setRingAlone(p, v, out.lost);
        setDot(p, v, out.lost);
    } else {
        v.style = kDotOnly;
        v.dot = true;
        v.thickness = whole(p.Dot.Size * 2, 1, kCs2MaxThickness, out.lost);
        if (!sameColor(p.Dot.Color, p.Color)) out.lost.emplace_back(kLostDotColor);
        if (!p.SquareDot) out.lost.emplace_back(kLostRoundDot);
    }
    if (p.Angle != 0) out.lost.emplace_back(kLostAngle);
    out.code = encodeCs2(v);
    return {std::move(out), {}};
}

}  // namespace veltrane::codes
