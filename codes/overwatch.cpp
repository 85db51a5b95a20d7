#include "codes/overwatch.h"

#include <charconv>
#include <string>

#include "codes/limits.h"
#include "codes/range_error.h"
#include "codes/texts.h"

namespace veltrane::codes {
namespace {

struct Bound {
    std::string_view setting;
    double OverwatchReticle::*field;
    double low, high;
};

constexpr Bound kBounds[] = {
    {"толщина", &OverwatchReticle::thickness, 1, 15},
    {"длина линий", &OverwatchReticle::length, 0, 100},
    {"зазор в центре", &OverwatchReticle::centerGap, 0, 100},
    {"непрозрачность", &OverwatchReticle::opacity, 0, 100},
    {"непрозрачность обводки", &OverwatchReticle::outlineOpacity, 0, 100},
    {"размер точки", &OverwatchReticle::dotSize, 0, 32},
    {"непрозрачность точки", &OverwatchReticle::dotOpacity, 0, 100},
};

std::string show(double value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc{} ? end : buffer);
}

Status checkRanges(const OverwatchReticle& r) {
    for (const Bound& b : kBounds) {
        const double value = r.*b.field;
        if (!(value >= b.low && value <= b.high))
            return Error{std::string(kTextOverwatchOutOfRange) + std::string(b.setting) + " = " + show(value) + " (можно " +
                         between(show(b.low), show(b.high)) + ")"};
    }
    return {};
}

bool hasLines(OverwatchType t) {
    return t == OverwatchType::Default || t == OverwatchType::Crosshairs || t == OverwatchType::CircleAndCrosshairs;
}
bool hasCircle(OverwatchType t) { return t == OverwatchType::Circle || t == OverwatchType::CircleAndCrosshairs; }

}  // namespace

std::optional<OverwatchType> overwatchTypeNamed(std::string_view word) {
    if (word == "default") return OverwatchType::Default;
    if (word == "circle") return OverwatchType::Circle;
    if (word == "crosshairs") return OverwatchType::Crosshairs;
    if (word == "circle-crosshairs") return OverwatchType::CircleAndCrosshairs;
    if (word == "dot") return OverwatchType::Dot;
    return std::nullopt;
}

Result<Imported> overwatchProfile(const OverwatchReticle& r, int monitorHeight) {
    using R = Result<Imported>;
    if (Status e = checkRanges(r)) return R::fail(*e);
    if (monitorHeight <= 0) monitorHeight = kDefaultScreenHeight;
    const double k = r.scaleWithResolution ? monitorHeight / kOverwatchScreenHeight : 1;
    Sketch s;
    s.game = "Overwatch 2";
    s.color = r.color;
    s.thickness = r.thickness * k;
    s.gap = r.centerGap * k;
    const bool lines = hasLines(r.type) && r.length > 0 && r.opacity > 0;
    if (lines) {
        s.arms = {true, true, true, true};
        s.lengths.fill(r.length * k);
    }
    const bool circle = hasCircle(r.type) && r.opacity > 0;
    if (circle) {
        // The circle's band starts at the centre gap, as the lines do.
        s.ring = true;
        s.ringWidth = s.thickness;
        s.ringRadius = s.gap + s.thickness / 2;
    }
    // The dot type is the dot alone, at the reticle's opacity; the others add a dot of its own.
    const bool dotType = r.type == OverwatchType::Dot;
    s.dot = r.dotSize > 0 && (dotType ? r.opacity > 0 : r.dotOpacity > 0);
    s.dotSide = r.dotSize * k;
    const bool anyLines = lines || circle;
    s.alpha = (anyLines || dotType ? r.opacity : r.dotOpacity) / 100;
    if (!anyLines && !s.dot) return R::fail(std::string(kTextOverwatchNothing));
    if (r.type == OverwatchType::Default) s.lost.emplace_back(kLostOverwatchDefault);
    if (s.dot && anyLines && !dotType && r.dotOpacity != r.opacity) s.lost.emplace_back(kLostDotOpacity);
    if (r.outlineOpacity > 0) {
        s.outline = k;  // a one-pixel black band, scaled as the rest
        if (r.outlineOpacity < 100) s.lost.emplace_back(kLostOutlineAlpha);
    }
    Imported out = toProfile(s);
    out.profile.SquareDot = false;  // the game's dot is round
    return {std::move(out), {}};
}

}  // namespace veltrane::codes
