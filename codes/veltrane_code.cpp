#include "codes/veltrane_code.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

#include "codes/range_error.h"
#include "codes/texts.h"
#include "model/base64.h"

namespace veltrane::codes {
namespace {

constexpr std::size_t kChecksumBytes = 4;
constexpr std::size_t kColorDigits = 6;
constexpr std::uint64_t kRawNumber = 1;
// Quarters beyond this are carried as raw numbers, which keeps zigzag(4 × value) × 2 in 64 bits.
constexpr double kMaxQuarters = 1e15;

Error refused(std::string_view text) { return Error{refusal(text, kFormatVeltrane)}; }

std::uint32_t checksum(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::uint64_t zigzag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
std::int64_t unzigzag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

class Writer {
public:
    void byte(std::uint8_t value) { out_ += static_cast<char>(value); }
    void varint(std::uint64_t value) {
        while (value >= 0x80) {
            byte(static_cast<std::uint8_t>(value | 0x80));
            value >>= 7;
        }
        byte(static_cast<std::uint8_t>(value));
    }
    void text(std::string_view value) {
        varint(value.size());
        out_ += value;
    }
    void number(double value) {
        const double quarters = value * 4;
        if (std::isfinite(value) && quarters == std::trunc(quarters) && std::fabs(quarters) <= kMaxQuarters &&
            !(value == 0 && std::signbit(value))) {
            varint(zigzag(static_cast<std::int64_t>(quarters)) << 1);
            return;
        }
        varint(kRawNumber);
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Reads the fields in order; the first short or malformed read makes every later one fail.
class Reader {
public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return in_.empty(); }
    std::uint8_t byte() {
        if (in_.empty()) {
            ok_ = false;
            return 0;
        }
        const auto value = static_cast<std::uint8_t>(in_.front());
        in_.remove_prefix(1);
        return value;
    }
    std::uint64_t varint() {
        std::uint64_t value = 0;
        for (int shift = 0; ok_ && shift < 64; shift += 7) {
            const std::uint8_t b = byte();
            value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return value;
        }
        ok_ = false;
        return 0;
    }
    std::string text() {
        const std::uint64_t size = varint();
        if (!ok_ || size > in_.size()) {
            ok_ = false;
            return {};
        }
        std::string value(in_.substr(0, size));
        in_.remove_prefix(size);
        return value;
    }
    double number() {
        const std::uint64_t head = varint();
        if (head != kRawNumber) return static_cast<double>(unzigzag(head >> 1)) / 4;
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(byte()) << (8 * i);
        const double value = std::bit_cast<double>(bits);
        if (!std::isfinite(value)) ok_ = false;  // no stored profile holds one
        return value;
    }

private:
    std::string_view in_;
    bool ok_ = true;
};

// The colours in the record's order; P is Profile or const Profile.
template <class P>
auto colorsOf(P& p) {
    return std::array{&p.Color, &p.OutlineColor, &p.Dot.Color, &p.Ring.Color};
}

// The numbers after the arms', in the record's order.
template <class P>
auto layerNumbersOf(P& p) {
    return std::array{&p.Dot.Size, &p.Dot.Width, &p.Ring.Size, &p.Ring.Width, &p.Angle,
                      &p.Outline,  &p.Opacity,   &p.AnchorX,   &p.AnchorY};
}

bool sameArms(const Profile& p) {
    for (const Arm& a : p.Arms)
        if (a.Length != p.Arms[0].Length || a.Width != p.Arms[0].Width || a.Gap != p.Arms[0].Gap ||
            std::signbit(a.Gap) != std::signbit(p.Arms[0].Gap))
            return false;
    return true;
}

constexpr unsigned kRingFormBits = 0x07;
constexpr unsigned kArmFormShift = 3;
constexpr unsigned kSameArms = 1u << 4;
constexpr unsigned kDotInColor = 1u << 5;
constexpr unsigned kRingInColor = 1u << 6;

// The dot's colour (2) and the ring's (3) are left out where they are the crosshair's.
bool colorLeftOut(std::size_t index, unsigned forms) {
    return (index == 2 && (forms & kDotInColor)) || (index == 3 && (forms & kRingInColor));
}

std::uint8_t formBits(const Profile& p) {
    unsigned bits = static_cast<unsigned>(p.RingForm) | static_cast<unsigned>(p.ArmForm) << kArmFormShift;
    if (sameArms(p)) bits |= kSameArms;
    if (p.Dot.Color == p.Color) bits |= kDotInColor;
    if (p.Ring.Color == p.Color) bits |= kRingInColor;
    return static_cast<std::uint8_t>(bits);
}

std::uint8_t shapeBits(const Profile& p) {
    unsigned bits = 0;
    for (std::size_t i = 0; i < 4; ++i) bits |= (p.Arms[i].On ? 1u : 0u) << i;
    bits |= (p.Dot.On ? 1u : 0u) << 4 | (p.Ring.On ? 1u : 0u) << 5 | (p.Rounded ? 1u : 0u) << 6 |
            (p.SquareDot ? 1u : 0u) << 7;
    return static_cast<std::uint8_t>(bits);
}

void setShapes(Profile& p, std::uint8_t bits) {
    for (std::size_t i = 0; i < 4; ++i) p.Arms[i].On = bits >> i & 1;
    p.Dot.On = bits >> 4 & 1;
    p.Ring.On = bits >> 5 & 1;
    p.Rounded = bits >> 6 & 1;
    p.SquareDot = bits >> 7 & 1;
}

bool isLowerLetter(char c) { return c >= 'a' && c <= 'f'; }

std::uint64_t letterCase(const Profile& p) {
    std::uint64_t bits = 0;
    const auto colors = colorsOf(p);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const std::string_view digits = colors[i]->text().substr(1);
        for (std::size_t j = 0; j < kColorDigits; ++j)
            if (isLowerLetter(digits[j])) bits |= std::uint64_t{1} << (i * kColorDigits + j);
    }
    return bits;
}

// The colour's text with the letters the case bits name in lower case; nothing where a bit
// names a digit, which no encoder sets.
std::optional<Color> withCase(const Rgb& rgb, std::uint64_t bits) {
    std::string text(Color::of(rgb).text());
    for (std::size_t j = 0; j < kColorDigits; ++j) {
        if (!(bits >> j & 1)) continue;
        char& c = text[1 + j];
        if (c < 'A' || c > 'F') return std::nullopt;
        c = static_cast<char>(c - 'A' + 'a');
    }
    return Color::of(text);
}

std::string record(const Profile& p) {
    Writer w;
    w.byte(kVeltraneCodeVersion);
    w.text(p.Name);
    w.byte(shapeBits(p));
    const std::uint8_t forms = formBits(p);
    w.byte(forms);
    const auto colors = colorsOf(p);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (colorLeftOut(i, forms)) continue;
        for (std::uint8_t b : colors[i]->rgb()) w.byte(b);
    }
    w.varint(letterCase(p));
    for (std::size_t i = 0; i < ((forms & kSameArms) ? 1 : p.Arms.size()); ++i) {
        w.number(p.Arms[i].Length);
        w.number(p.Arms[i].Width);
        w.number(p.Arms[i].Gap);
    }
    for (const double* number : layerNumbersOf(p)) w.number(*number);
    w.varint(zigzag(p.ImageSize));
    std::string bytes = w.take();
    const std::uint32_t sum = checksum(bytes);
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(sum >> shift & 0xFF);
    return bytes;
}

// The fields after the version; nothing when the record is malformed.
std::optional<Profile> fields(Reader& r) {
    Profile p;
    p.Name = r.text();
    setShapes(p, r.byte());
    const std::uint8_t forms = r.byte();
    const unsigned ring = forms & kRingFormBits, arm = forms >> kArmFormShift & 1;
    if (ring > static_cast<unsigned>(RingForm::Corners) || (forms & 0x80)) return std::nullopt;
    p.RingForm = static_cast<RingForm>(ring);
    p.ArmForm = static_cast<ArmForm>(arm);
    std::array<Rgb, 4> rgbs{};
    for (std::size_t i = 0; i < rgbs.size(); ++i) {
        if (colorLeftOut(i, forms)) {
            rgbs[i] = rgbs[0];
            continue;
        }
        for (std::uint8_t& b : rgbs[i]) b = r.byte();
    }
    const std::uint64_t cases = r.varint();
    if (cases >> (rgbs.size() * kColorDigits)) return std::nullopt;
    const auto colors = colorsOf(p);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        std::optional<Color> color = withCase(rgbs[i], cases >> (i * kColorDigits));
        if (!color) return std::nullopt;
        *colors[i] = *color;
    }
    for (std::size_t i = 0; i < p.Arms.size(); ++i) {
        if (i > 0 && (forms & kSameArms)) {
            p.Arms[i].Length = p.Arms[0].Length, p.Arms[i].Width = p.Arms[0].Width, p.Arms[i].Gap = p.Arms[0].Gap;
            continue;
        }
        p.Arms[i].Length = r.number();
        p.Arms[i].Width = r.number();
        p.Arms[i].Gap = r.number();
    }
    for (double* number : layerNumbersOf(p)) *number = r.number();
    p.ImageSize = unzigzag(r.varint());
    if (!r.ok() || !r.atEnd()) return std::nullopt;
    return p;
}

}  // namespace

Result<std::string> encodeVeltrane(const Profile& p) {
    if (!p.ImageID.empty()) return Result<std::string>::fail(std::string(kTextVeltraneImage));
    return {std::string(kVeltranePrefix) + base64url(record(p)), {}};
}

Result<Profile> decodeVeltrane(std::string_view code) {
    using R = Result<Profile>;
    if (!code.starts_with(kVeltranePrefix)) return R::fail(refused(kTextVeltraneShape));
    const std::optional<std::string> bytes = fromBase64url(code.substr(kVeltranePrefix.size()));
    if (!bytes) return R::fail(refused(kTextVeltraneShape));
    if (bytes->size() <= kChecksumBytes) return R::fail(refused(kTextVeltraneCut));
    const std::string_view body = std::string_view(*bytes).substr(0, bytes->size() - kChecksumBytes);
    std::uint32_t stored = 0;
    for (std::size_t i = body.size(); i < bytes->size(); ++i) stored = stored << 8 | static_cast<std::uint8_t>((*bytes)[i]);
    if (stored != checksum(body)) return R::fail(refused(kTextChecksum));
    Reader r(body);
    const std::uint8_t version = r.byte();
    if (version != kVeltraneCodeVersion)
        return R::fail(std::string(kTextVeltraneVersion) + std::to_string(version) + std::string(kTextVeltraneUpdate));
    std::optional<Profile> p = fields(r);
    if (!p || !valid(*p)) return R::fail(refused(kTextVeltraneInvalid));
    return {std::move(*p), {}};
}

}  // namespace veltrane::codes
