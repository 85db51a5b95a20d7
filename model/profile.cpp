#include "model/profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <regex>
#include <string_view>

#include "model/profile_limits.h"
#include "model/utf8.h"

namespace veltrane {
namespace {

const std::regex& imageIDPattern() {
    static const std::regex pattern("^[0-9a-f]{64}$");
    return pattern;
}

bool isUnicodeSpace(long cp) {
    switch (cp) {
        case '\t': case '\n': case '\v': case '\f': case '\r': case ' ':
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
        case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

// Name rule: not blank after trimming Unicode white space, at most kMaxNameLength code points untrimmed.
bool validName(std::string_view name) {
    std::size_t count = 0;
    bool visible = false;
    for (std::size_t i = 0; i < name.size();) {
        const long cp = nextCodePoint(name, i);
        ++count;
        if (cp < 0 || !isUnicodeSpace(cp)) visible = true;
    }
    return visible && count <= kMaxNameLength;
}

bool validArm(const Arm& a) {
    return kArmLength.holds(a.Length) && kArmWidth.holds(a.Width) && kArmGap.holds(a.Gap);
}

bool validLayer(const Layer& l) {
    return !l.Color.empty() && kLayerSize.holds(l.Size) && kLayerWidth.holds(l.Width);
}

Profile factoryProfile(const char* name, Color color, Color outlineColor, double outline,
                       Arm arm, Layer dot, Layer ring) {
    Profile p;
    p.Name = name;
    p.Color = color;
    p.OutlineColor = outlineColor;
    p.Arms = {arm, arm, arm, arm};
    p.Dot = std::move(dot);
    p.Ring = std::move(ring);
    p.Outline = outline;
    p.Opacity = 100;
    return p;
}

}  // namespace

bool validImageID(const std::string& text) { return std::regex_match(text, imageIDPattern()); }

Profile baseProfile() {
    return factoryProfile("Простая точка", "#FFFFFF"_color, "#15201B"_color, 0, {false, 7, 2, 3},
                          {true, 1, 1, "#FFFFFF"_color}, {false, 9, 1, "#FFFFFF"_color});
}

State defaults() {
    State s;
    s.Version = 1;
    s.Active = 0;
    s.Visible = true;
    s.Profiles = {
        baseProfile(),
        factoryProfile("Вектор", "#A9FFD6"_color, "#102020"_color, 0.75, {true, 9, 2, 4},
                       {true, 1, 1, "#FFFFFF"_color}, {false, 12, 1, "#A9FFD6"_color}),
        factoryProfile("Орбита", "#73D7FF"_color, "#102020"_color, 0.75, {false, 9, 2, 4},
                       {true, 1, 1, "#FFFFFF"_color}, {true, 8, 1.5, "#73D7FF"_color}),
        factoryProfile("Импульс", "#73D7FF"_color, "#102020"_color, 0.75, {false, 9, 2, 4},
                       {true, 2, 1, "#FFB99E"_color}, {false, 8, 1.5, "#73D7FF"_color}),
    };
    return s;
}

bool valid(const Profile& p) {
    if (!validName(p.Name)) return false;
    if (p.Color.empty() || p.OutlineColor.empty()) return false;
    if (!kAngle.holds(p.Angle) || !kOutline.holds(p.Outline) || !kOpacity.holds(p.Opacity)) return false;
    if (!p.ImageID.empty()) {
        if (!validImageID(p.ImageID) || p.ImageSize < kMinImageSize || p.ImageSize > kMaxImageSize) return false;
        if (!kAnchor.holds(p.AnchorX) || !kAnchor.holds(p.AnchorY)) return false;
    }
    for (const Arm& a : p.Arms)
        if (!validArm(a)) return false;
    return validLayer(p.Dot) && validLayer(p.Ring);
}

bool valid(const State& s) {
    if (s.Version != 1) return false;
    if (s.Profiles.empty() || s.Profiles.size() > kMaxProfiles) return false;
    if (s.Active < 0 || s.Active >= static_cast<std::int64_t>(s.Profiles.size())) return false;
    if (s.X < -kMaxOffset || s.X > kMaxOffset || s.Y < -kMaxOffset || s.Y > kMaxOffset) return false;
    if (s.Monitor.size() > kMaxMonitorBytes) return false;
    for (const Profile& p : s.Profiles)
        if (!valid(p)) return false;
    return true;
}

}  // namespace veltrane
