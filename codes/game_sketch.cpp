#include "codes/game_sketch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "codes/limits.h"
#include "codes/texts.h"

namespace veltrane::codes {
namespace {

// CS rounds scaled sizes to the nearest whole pixel, halves to even.
double gamePixels(double value) { return std::nearbyint(value); }

// A length the code sets stays at least one pixel on a small screen, so what the player
// made visible stays visible; where that moves it by more than the half pixel any rounding
// may, it is listed.
double visiblePixels(double value, std::vector<std::string>& lost) {
    if (value <= 0) return 0;
    double shown = std::max(1.0, gamePixels(value));
    if (shown - value > 0.5) lost.push_back(std::string(kLostWholePixel) + sizeChange("длина линий", value, shown));
    return shown;
}

// Valorant draws the outline of lines or a dot even when their own opacity is 0.
bool hollow(const ValorantLines& l) {
    return l.on && l.length > 0 && l.thickness > 0 && l.opacity <= 0;
}

Rgb rgbOf(const std::array<std::uint8_t, 4>& rgba) { return {rgba[0], rgba[1], rgba[2]}; }

void setCross(Sketch& s, double length, bool tStyle) {
    s.arms = {!tStyle, true, true, true};
    s.lengths = {length, length, length, length};
}

void setRing(Sketch& s, double radius, RingForm form) {
    s.ring = true;
    s.ringRadius = radius;
    s.ringWidth = s.thickness;
    s.ringForm = form;
}

// cl_crosshaircolor 0-4 of CS:GO: red, green, yellow, blue, cyan; 5 takes the RGB values.
Rgb csgoColor(const CsgoCrosshair& c) {
    static constexpr Rgb kPresets[] = {{250, 50, 50}, {50, 250, 50}, {250, 250, 50}, {50, 50, 250}, {50, 250, 250}};
    if (c.colorIndex < 5) return kPresets[c.colorIndex];
    return rgbOf(c.color);
}

}  // namespace

Sketch sketchPixels(const PixelCrosshair& v, int monitorHeight, std::string game) {
    Sketch s;
    s.game = std::move(game);
    double k = static_cast<double>(monitorHeight) / v.screenHeight;
    s.thickness = std::max(1.0, gamePixels(v.thickness * k));
    auto length = [&] { return visiblePixels(v.length * k, s.lost); };  // only where arms are drawn
    s.gap = gamePixels(v.gap * k);
    s.color = rgbOf(v.color);
    s.alpha = v.color[3] / 255.0;
    s.dot = v.dot;
    s.dotSide = s.thickness;
    s.outline = v.outlineMode == 1 ? 1 : v.outlineMode == 2 ? 0.5 : 0;
    s.outlineColor = rgbOf(v.outlineColor);
    if (v.outlineMode != 0 && v.outlineColor[3] != 255) s.lost.emplace_back(kLostOutlineAlpha);
    switch (v.style) {
        case kDynamicCircle:
        case kStaticCircle:
            setRing(s, std::max(1.0, s.gap) + s.thickness / 2, RingForm::Full);
            break;
        case kDotOnly:
            s.dot = true;
            break;
        case kStaticSquare:
            setRing(s, s.gap + s.thickness / 2, RingForm::Square);
            break;
        case kStaticQuad:
            setRing(s, s.gap + s.thickness / 2, RingForm::Full);
            s.lost.emplace_back(kLostQuadArcs);
            break;
        case kDynamicQuad:
            setCross(s, length(), v.tStyle);
            setRing(s, s.gap + s.thickness / 2, RingForm::Sectors);
            break;
        default:  // the crosses: dynamic, classic dynamic, static, shot feedback
            setCross(s, length(), v.tStyle);
    }
    bool dynamic = v.style == kDynamicCross || v.style == kDynamicCircle || v.style == kClassicDynamicCross ||
                   v.style == kDynamicQuad;
    if (dynamic) s.lost.emplace_back(kLostDynamic);
    if (v.style == kClassicDynamicCross) s.lost.emplace_back(kLostSplit);
    if (v.followRecoil) s.lost.emplace_back(kLostFollowRecoil);
    return s;
}

Sketch sketchCsgo(const CsgoCrosshair& c, int monitorHeight) {
    Sketch s;
    s.game = "CS:GO";
    double unit = monitorHeight / kCsgoUnitsPerScreen;
    s.thickness = std::max(1.0, gamePixels(c.thickness / 10.0 * unit));
    setCross(s, visiblePixels(c.length / 10.0 * unit, s.lost), c.tStyle);
    s.gap = std::trunc(4 + c.gap / 10.0);
    s.color = csgoColor(c);
    s.alpha = c.useAlpha ? c.color[3] / 255.0 : 200 / 255.0;
    if (!c.useAlpha) s.lost.emplace_back(kLostAdditive);
    s.dot = c.dot;
    s.dotSide = s.thickness;
    s.outline = c.outline ? c.outlineHalves / 2.0 : 0;
    bool dynamic = c.style == kCsgoDefault || c.style == kCsgoClassic || c.style == kCsgoClassicDynamic ||
                   c.style == kCsgoLegacy;
    if (dynamic) s.lost.emplace_back(kLostDynamic);
    if (c.style == kCsgoClassic) s.lost.emplace_back(kLostSplit);
    if (c.followRecoil) s.lost.emplace_back(kLostFollowRecoil);
    return s;
}

Sketch sketchValorant(const ValorantCrosshair& v, int monitorHeight) {
    Sketch s;
    s.game = "Valorant";
    double k = monitorHeight / kValorantScreenHeight;
    auto visible = [](const ValorantLines& l) { return l.on && l.length > 0 && l.thickness > 0 && l.opacity > 0; };
    const ValorantLines* lines = visible(v.inner) ? &v.inner : visible(v.outer) ? &v.outer : nullptr;
    if (lines == &v.inner && visible(v.outer)) s.lost.emplace_back(kLostOuterLines);
    s.color = valorantColor(v);
    s.dot = v.dot && v.dotOpacity > 0;
    s.dotSide = v.dotThickness * k;
    s.alpha = lines ? lines->opacity : v.dotOpacity;
    if (lines) {
        double across = lines->length * k;
        double upright = (lines->verticalApart ? lines->verticalLength : lines->length) * k;
        s.arms = {true, true, true, true};
        s.lengths = {upright, across, upright, across};
        s.thickness = lines->thickness * k;
        s.gap = lines->offset * k;
        s.dotSide = v.dotThickness * k;
        if (s.dot && v.dotOpacity != lines->opacity) s.lost.emplace_back(kLostDotOpacity);
        if (lines->movementError || lines->firingError) s.lost.emplace_back(kLostDynamic);
    }
    if (v.outlines) {
        s.outline = v.outlineThickness * k;
        if (v.outlineOpacity < 1) s.lost.emplace_back(kLostOutlineAlpha);
    }
    if (hollowOutlines(v)) s.lost.emplace_back(kLostHollow);
    return s;
}

bool hollowOutlines(const ValorantCrosshair& v) {
    if (!v.outlines || v.outlineOpacity <= 0) return false;
    return hollow(v.inner) || hollow(v.outer) || (v.dot && v.dotOpacity <= 0);
}

}  // namespace veltrane::codes
