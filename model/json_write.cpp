#include <charconv>
#include <cmath>
#include <cstdio>

#include "model/json.h"
#include "model/json_writer.h"
#include "model/utf8.h"

namespace veltrane {
namespace {

void appendUnicodeEscape(std::string& out, unsigned code) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", code);
    out += buf;
}

}  // namespace

void writeJSON(std::string& out, const Arm& a) {
    ObjectWriter(out).field("On", a.On).field("Length", a.Length).field("Width", a.Width).field("Gap", a.Gap);
}

void writeJSON(std::string& out, const Layer& l) {
    ObjectWriter(out).field("On", l.On).field("Size", l.Size).field("Width", l.Width).field("Color", l.Color.text());
}

void writeJSON(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const long cp = nextCodePoint(text, i);
        switch (cp) {
            case -1: out += "\\ufffd"; break;  // a byte that is not UTF-8
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            // Safe to embed in HTML and in JavaScript source.
            case '<': case '>': case '&': case 0x2028: case 0x2029:
                appendUnicodeEscape(out, static_cast<unsigned>(cp));
                break;
            default:
                if (cp < 0x20) appendUnicodeEscape(out, static_cast<unsigned>(cp));
                else out.append(text.substr(start, i - start));
        }
    }
    out += '"';
}

// The shortest text that reads back to the same double: plain decimal for ordinary
// magnitudes, exponent form (without a leading zero in the exponent) for the rest, so
// 9.0 is written 9 and 0.25 as 0.25.
void writeJSON(std::string& out, double number) {
    char buf[64];
    const double magnitude = std::fabs(number);
    const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
    auto [end, ec] = plain ? std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed)
                           : std::to_chars(buf, buf + sizeof buf, number, std::chars_format::scientific);
    std::string text(buf, end);
    if (!plain) {
        // 1e-07 → 1e-7, 1e+21 → 1e+21
        const auto e = text.find('e');
        if (e != std::string::npos && e + 2 < text.size() && text[e + 2] == '0' && e + 3 < text.size())
            text.erase(e + 2, 1);
    }
    out += text;
}

void writeJSON(std::string& out, std::int64_t number) { out += std::to_string(number); }

void writeJSON(std::string& out, const Profile& p) {
    ObjectWriter(out)
        .field("Name", p.Name)
        .field("Color", p.Color.text())
        .field("OutlineColor", p.OutlineColor.text())
        .with("Arms", [&](std::string& o) { writeArray(o, p.Arms); })
        .field("Dot", p.Dot)
        .field("Ring", p.Ring)
        .field("Angle", p.Angle)
        .field("Outline", p.Outline)
        .field("Opacity", p.Opacity)
        .field("Rounded", p.Rounded)
        .field("SquareDot", p.SquareDot)
        .field("RingForm", formWord(p.RingForm))
        .field("ArmForm", formWord(p.ArmForm))
        .field("ImageID", p.ImageID)
        .field("ImageSize", p.ImageSize)
        .field("AnchorX", p.AnchorX)
        .field("AnchorY", p.AnchorY);
}

void writeJSON(std::string& out, const State& s) {
    ObjectWriter(out)
        .field("Version", s.Version)
        .with("Profiles", [&](std::string& o) { writeArray(o, s.Profiles); })
        .field("Active", s.Active)
        .field("Visible", s.Visible)
        .field("GameBar", s.GameBar)
        .field("Monitor", s.Monitor)
        .field("X", s.X)
        .field("Y", s.Y);
}

void writeJSON(std::string& out, const Display& d) {
    ObjectWriter(out)
        .field("ID", d.ID)
        .field("Width", d.Width)
        .field("Height", d.Height)
        .field("Primary", d.Primary)
        .field("Left", d.Left)
        .field("Top", d.Top);
}

}  // namespace veltrane
