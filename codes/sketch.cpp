#include "codes/sketch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "codes/lost_list.h"
#include "codes/texts.h"
#include "model/profile_limits.h"

namespace veltrane::codes {
namespace {

// The profile's own bounds, under the names the mapping reads them by.
constexpr double kMinSize = kArmLength.low;
constexpr double kMaxLength = kArmLength.high;
constexpr double kMaxGap = kArmGap.high;
constexpr double kMaxLayerSize = kLayerSize.high;
constexpr double kMaxOutline = kOutline.high;
constexpr double kMinOpacity = kOpacity.low;
static_assert(kArmLength.low == kLayerSize.low && kArmWidth.low == kArmLength.low && kLayerWidth.low == kArmLength.low);

std::string px(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g px", std::round(value * 100) / 100);
    return text;
}

// value within [low, high]; a value brought in is listed in lost, once however many
// shapes it touched.
double fit(double value, double low, double high, std::string_view what, std::vector<std::string>& lost) {
    if (value > high) {
        addOnce(lost, std::string(kLostClamped) + sizeChange(what, value, high));
        return high;
    }
    if (value < low) {
        addOnce(lost, std::string(kLostRaised) + sizeChange(what, value, low));
        return low;
    }
    return value;
}

// A negative gap makes opposite arms cross the centre; the union of the two is what the
// game shows, and the nearest profile arms draw the same union.
void uncross(double& gap, double& length) {
    if (gap >= 0) return;
    double overlap = -gap;
    if (length >= overlap) {
        length = std::max(overlap, length - overlap);
        gap = 0;
    } else {
        gap = overlap - length;
    }
}

void setArms(const Sketch& s, Profile& p, std::vector<std::string>& lost) {
    if (s.gap < 0 && s.arms[0] != s.arms[2]) addOnce(lost, std::string(kLostTNegativeGap));
    for (std::size_t i = 0; i < 4; ++i) {
        double gap = s.gap, length = s.lengths[i];
        uncross(gap, length);
        Arm& arm = p.Arms[i];
        arm.On = s.arms[i] && length > 0 && s.thickness > 0;
        arm.Length = arm.On ? fit(length, kMinSize, kMaxLength, "длина линий", lost)
                            : std::clamp(length, kMinSize, kMaxLength);
        arm.Width = arm.On ? fit(s.thickness, kMinSize, kArmWidth.high, "толщина линий", lost)
                           : std::clamp(s.thickness, kMinSize, kArmWidth.high);
        arm.Gap = arm.On ? fit(gap, 0, kMaxGap, "зазор", lost) : std::clamp(gap, 0.0, kMaxGap);
    }
}

double opacity(const Sketch& s, std::vector<std::string>& lost) {
    double percent = std::round(s.alpha * 1000) / 10;  // a tenth of a percent keeps every alpha byte
    if (percent < kMinOpacity) {
        lost.push_back(std::string(kLostInvisible));
        return kMinOpacity;
    }
    return std::min(percent, 100.0);
}

std::string describe(const Sketch& s, const Profile& p) {
    double longest = 0;
    for (const Arm& arm : p.Arms)
        if (arm.On) longest = std::max(longest, arm.Length);
    std::string shape;
    if (longest > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f px, ", longest);
        shape = text;
    } else if (p.Ring.On) {
        shape = "кольцо, ";
    } else if (p.Dot.On) {
        shape = "точка, ";
    }
    return s.game + " · " + shape + colorName(s.color);
}

}  // namespace

std::string sizeChange(std::string_view what, double from, double to) {
    return std::string(what) + " " + px(from) + ", показано " + px(to);
}

std::string colorName(const Rgb& rgb) {
    struct Named {
        Rgb rgb;
        std::string_view name;
    };
    static constexpr Named kNames[] = {
        {{255, 255, 255}, "белый"},   {{0, 0, 0}, "чёрный"},        {{128, 128, 128}, "серый"},
        {{255, 0, 0}, "красный"},     {{255, 128, 0}, "оранжевый"}, {{255, 255, 0}, "жёлтый"},
        {{0, 255, 0}, "зелёный"},     {{0, 255, 255}, "голубой"},   {{0, 0, 255}, "синий"},
        {{128, 0, 255}, "фиолетовый"}, {{255, 0, 255}, "розовый"},
    };
    std::string_view best;
    long bestDistance = -1;
    for (const Named& n : kNames) {
        long distance = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            long d = static_cast<long>(rgb[i]) - n.rgb[i];
            distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = n.name;
        }
    }
    return std::string(best);
}

Imported toProfile(const Sketch& s) {
    Imported out;
    out.lost = s.lost;
    std::vector<std::string> clamps;
    Profile& p = out.profile;
    p = baseProfile();
    p.Color = Color::of(s.color);
    p.OutlineColor = Color::of(s.outlineColor);
    p.Opacity = opacity(s, out.lost);
    p.Outline = s.outline > 0 ? fit(s.outline, 0, kMaxOutline, "обводка", clamps) : 0;
    setArms(s, p, clamps);
    p.Dot.On = s.dot;
    // The dot's side is what the game sets and what the player sees; the profile keeps half.
    p.Dot.Size = s.dot ? fit(s.dotSide, 2 * kMinSize, 2 * kMaxLayerSize, "точка", clamps) / 2
                       : std::clamp(s.dotSide / 2, kMinSize, kMaxLayerSize);
    p.Dot.Width = 1;
    p.Dot.Color = p.Color;
    p.SquareDot = true;
    p.Ring.On = s.ring;
    p.Ring.Size = s.ring ? fit(s.ringRadius, kMinSize, kMaxLayerSize, "размер кольца", clamps)
                         : std::clamp(s.ringRadius, kMinSize, kMaxLayerSize);
    p.Ring.Width = s.ring ? fit(s.ringWidth, kMinSize, kLayerWidth.high, "толщина кольца", clamps)
                          : std::clamp(s.ringWidth, kMinSize, kLayerWidth.high);
    p.Ring.Color = p.Color;
    p.RingForm = s.ringForm;
    out.lost.insert(out.lost.end(), clamps.begin(), clamps.end());
    p.Name = describe(s, p);
    return out;
}

}  // namespace veltrane::codes
