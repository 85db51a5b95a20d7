// The vector renderer. Every sample's class is what the plain 16-samples-per-pixel
// evaluation gives; the speed comes from deciding whole squares of pixels from one point.
//
// Each distance (arms, ring, dot) and the radius r is 1-Lipschitz in the sample position,
// so a value v at a square's centre bounds the value at every sample of the square to
// [v − reach, v + reach], reach being the distance from the centre to the farthest sample.
// When every test of the class order (highlight ring, dot, ring, arms, outline band) comes
// out the same over that interval, all samples of the square share one class and the
// square is filled without sampling. Otherwise the square is split, down to pixels and then
// to 2 × 2 groups of samples, and only what is still open is sampled one by one, with
// exactly the same arithmetic as the plain evaluation, so the bytes never differ. On the way
// down, shapes that stay beyond the outline band of a square are dropped from its evaluation.
#include "render/render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace veltrane {

double boxDistance(double px, double py, double hx, double hy, double rr) {
    const double a = std::abs(px) - hx + rr;
    const double b = std::abs(py) - hy + rr;
    const double ca = std::max(a, 0.0);
    const double cb = std::max(b, 0.0);
    return std::sqrt(ca * ca + cb * cb) + std::min(std::max(a, b), 0.0) - rr;
}

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double sqrt2 = std::numbers::sqrt2;

// The sectors' gaps are 0.44 × Size wide, centred on the axes: a little over a quarter of
// each quarter circle (π/2 × Size) is open, so the four arcs still read as one ring.
constexpr double kSectorGapHalfWidth = 0.22;
// Each corner bracket's leg is 0.56 × Size long, from 0.44 × Size to the corner: the middle
// of every side stays open and the brackets keep the square's outline.
constexpr double kCornerLegHalfLength = 0.28;

double squareDistance(double u, double v, double s, double h) { return std::abs(boxDistance(u, v, s, s, 0)) - h; }

double cornersDistance(double u, double v, double s, double h) {
    const double q = kCornerLegHalfLength * s;
    return std::min(boxDistance(q + std::abs(u) - s, std::abs(v) - s, q + h, h, 0),
                    boxDistance(std::abs(v) - s + q, std::abs(u) - s, q + h, h, 0));
}

// How far the ring's farthest point lies from the centre, as a multiple of Size + Width / 2:
// the square forms reach out to their corners.
double ringReachFactor(RingForm form) {
    switch (form) {
    case RingForm::Full:
    case RingForm::Pair:
    case RingForm::Sectors:
        return 1;
    case RingForm::Square:
    case RingForm::Corners:
        return sqrt2;
    }
    return 1;  // not a form: valid() and the JSON reader let none through
}

}  // namespace

// No default: a new form without its distance does not build.
double ringDistance(RingForm form, double u, double v, double r, double s, double width) {
    const double h = width * 0.5;
    const double base = std::abs(r - s) - h;
    switch (form) {
    case RingForm::Full:
        return base;
    case RingForm::Pair:
        return std::max(base, (std::abs(v) - std::abs(u)) / sqrt2);
    case RingForm::Sectors:
        return std::max(base, kSectorGapHalfWidth * s - std::min(std::abs(u), std::abs(v)));
    case RingForm::Square:
        return squareDistance(u, v, s, h);
    case RingForm::Corners:
        return cornersDistance(u, v, s, h);
    }
    return base;  // not a form: valid() and the JSON reader let none through
}

namespace {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

Rgba opaque(const Color& color) {
    const Rgb c = color.rgb();
    return Rgba{c[0], c[1], c[2], 255};
}

enum Class { None, OutlineBand, ArmClass, RingClass, DotClass, HighlightClass, ClassCount };

// What a test of the class order comes to over a square of samples.
enum class Answer { No, Yes, Maybe };

// The highlight ring: radius 38 to 42, wide enough to find at a glance on a busy screen and
// larger than most designs, so it shows around them rather than under them.
constexpr double kHighlightRadius = 40;
constexpr double kHighlightHalfWidth = 2;
// Amber yellow, the same whatever the design's own colours, so the highlight always reads as one.
constexpr Rgba kHighlightColor{0xFF, 0xC6, 0x55, 255};
// The highlight's frame radius: its outer edge (42) with 3 px to spare, the same for every
// design that fits inside it.
constexpr double kHighlightReach = 45;
// Clear pixels between the farthest edge and the frame's border: the border stays
// transparent, so no shape ever looks cut off where the frame ends.
constexpr double kClearMargin = 2;

// Slack for the rounding of the distance arithmetic (values stay below a few hundred).
constexpr double slack = 1e-7;

// value ≤ limit at every sample whose value lies within reach of centre.
Answer atMost(double centre, double reach, double limit) {
    if (centre + reach + slack <= limit) return Answer::Yes;
    if (centre - reach - slack > limit) return Answer::No;
    return Answer::Maybe;
}

struct ArmShape {
    double length = 0, width = 0, gap = 0;
    double rr = 0;     // corner radius of a bar
    double slant = 0;  // √(Length² + (Width/2)²) of a wedge
};

// The shapes worth evaluating over a square: the others lie farther than the outline band
// from every sample in it, so they change no test of the class order there.
struct Shapes {
    bool dot = false;
    bool ring = false;
    unsigned arms = 0;  // bit t for arm t
};

// One sample's or one square centre's distances; +∞ for shapes not evaluated, and r only
// when the highlight, the ring or a round dot needs it.
struct Distances {
    double r = 0;
    double dot = infinity;
    double ring = infinity;
    std::array<double, 4> arm{infinity, infinity, infinity, infinity};
    double arms() const { return std::min(std::min(arm[0], arm[1]), std::min(arm[2], arm[3])); }
};

struct Verdict {
    Answer highlight = Answer::No, dot = Answer::No, ring = Answer::No, arms = Answer::No, outline = Answer::No;
};

class Painter {
public:
    Painter(bool highlight, const Profile& p) : highlight_(highlight), profile_(p) {
        const double theta = p.Angle * std::numbers::pi / 180;
        cos_ = std::cos(theta);
        sin_ = std::sin(theta);
        for (int t = 0; t < 4; ++t) {
            const Arm& a = p.Arms[t];
            ArmShape& s = arms_[t];
            s.length = a.Length;
            s.width = a.Width;
            s.gap = a.Gap;
            s.rr = p.Rounded ? std::min(a.Length, a.Width) * 0.5 : 0;
            s.slant = std::sqrt(a.Length * a.Length + (a.Width * 0.5) * (a.Width * 0.5));
            if (a.On) all_.arms |= 1u << t;
        }
        all_.dot = p.Dot.On;
        all_.ring = p.Ring.On;
        half_ = canvasHalf();
        palette_[OutlineBand] = opaque(p.OutlineColor);
        palette_[ArmClass] = opaque(p.Color);
        palette_[RingClass] = opaque(p.Ring.Color);
        palette_[DotClass] = opaque(p.Dot.Color);
        palette_[HighlightClass] = kHighlightColor;
        const double f = highlight ? 1 : p.Opacity / 100;
        // Each of the 16 samples of a pixel carries a sixteenth (0.0625) of its alpha.
        for (int n = 0; n <= 16; ++n) alpha_[n] = static_cast<std::uint8_t>(std::round(n * 255 * 0.0625 * f));
    }

    Image paint() {
        Image image(2 * half_, 2 * half_);
        const int side = 2 * half_;
        for (int y = 0; y < side; y += tile) {
            for (int x = 0; x < side; x += tile) paintSquare(image, x, y, tile, all_);
        }
        return image;
    }

private:
    // The squares tried whole first: large enough to settle a frame's empty margins in one
    // test, and a power of two, so that halving them comes down to single pixels.
    static constexpr int tile = 32;
    // Farthest sample from the centre of a square `samples` samples wide; samples lie
    // 0.25 px apart, so that is half the diagonal across (samples − 1) gaps.
    static constexpr double reachOf(int samples) { return (samples - 1) * 0.125 * sqrt2; }

    int canvasHalf() const {
        double e = 0;
        const Profile& p = profile_;
        if (p.Dot.On) e = p.SquareDot ? p.Dot.Size * sqrt2 : p.Dot.Size;
        if (p.Ring.On) {
            double b = p.Ring.Width * 0.5 + p.Ring.Size;
            b *= ringReachFactor(p.RingForm);
            e = std::max(e, b);
        }
        for (const Arm& a : p.Arms) {
            if (!a.On) continue;
            e = std::max(e, std::sqrt((a.Length + a.Gap) * (a.Length + a.Gap) + (a.Width * 0.5) * (a.Width * 0.5)));
        }
        if (highlight_) e = std::max(e, kHighlightReach);
        return static_cast<int>(std::ceil(e + p.Outline + kClearMargin));
    }

    double armDistance(int t, double u, double v) const {
        const ArmShape& a = arms_[t];
        const double along = t == 0 ? -v : t == 1 ? u : t == 2 ? v : -u;
        const double across = (t & 1) == 0 ? u : v;
        switch (profile_.ArmForm) {
        case ArmForm::Bar:
            return boxDistance(along - a.gap - a.length * 0.5, across, a.length * 0.5, a.width * 0.5, a.rr);
        case ArmForm::Triangle:
            return std::max((std::abs(across) * a.length - a.width * (along - a.gap) * 0.5) / a.slant,
                            (along - a.gap) - a.length);
        }
        return infinity;  // not a form: valid() and the JSON reader let none through
    }

    double dotDistance(double u, double v, double r) const {
        return profile_.SquareDot ? boxDistance(u, v, profile_.Dot.Size, profile_.Dot.Size, 0) : r - profile_.Dot.Size;
    }

    // Distances of the given shapes at a point x, y from the centre.
    Distances measure(double x, double y, const Shapes& shapes) const {
        Distances d;
        const double u = x * cos_ + y * sin_;
        const double v = y * cos_ - x * sin_;
        if (highlight_ || shapes.ring || (shapes.dot && !profile_.SquareDot)) d.r = std::sqrt(u * u + v * v);
        if (shapes.dot) d.dot = dotDistance(u, v, d.r);
        if (shapes.ring) d.ring = ringDistance(profile_.RingForm, u, v, d.r, profile_.Ring.Size, profile_.Ring.Width);
        for (int t = 0; t < 4; ++t) {
            if (shapes.arms & (1u << t)) d.arm[t] = armDistance(t, u, v);
        }
        return d;
    }

    // The shapes that may come within the outline band of some sample within reach of d.
    Shapes near(const Distances& d, double reach) const {
        const double limit = profile_.Outline + reach + slack;
        Shapes s;
        s.dot = d.dot <= limit;
        s.ring = d.ring <= limit;
        for (int t = 0; t < 4; ++t) s.arms |= d.arm[t] <= limit ? 1u << t : 0u;
        return s;
    }

    Verdict judge(const Distances& d, double reach) const {
        Verdict w;
        if (highlight_) {
            const double off = std::abs(d.r - kHighlightRadius);
            w.highlight = off + reach + slack < kHighlightHalfWidth    ? Answer::Yes
                          : off - reach - slack >= kHighlightHalfWidth ? Answer::No
                                                                       : Answer::Maybe;
        }
        w.dot = atMost(d.dot, reach, 0);
        w.ring = atMost(d.ring, reach, 0);
        w.arms = atMost(d.arms(), reach, 0);
        w.outline = atMost(std::min({d.arms(), d.ring, d.dot}), reach, profile_.Outline);
        return w;
    }

    // The class shared by all samples, or ClassCount when the verdict leaves it open.
    static int settled(const Verdict& w) {
        const std::array<std::pair<Answer, int>, 5> order{{{w.highlight, HighlightClass},
                                                           {w.dot, DotClass},
                                                           {w.ring, RingClass},
                                                           {w.arms, ArmClass},
                                                           {w.outline, OutlineBand}}};
        for (const auto& [answer, cls] : order) {
            if (answer == Answer::Yes) return cls;
            if (answer == Answer::Maybe) return ClassCount;
        }
        return None;
    }

    // The class of one sample: the first test of the order that holds.
    int classify(const Distances& s) const {
        if (highlight_ && std::abs(s.r - kHighlightRadius) < kHighlightHalfWidth) return HighlightClass;
        if (s.dot <= 0) return DotClass;
        if (s.ring <= 0) return RingClass;
        const double arms = s.arms();
        if (arms <= 0) return ArmClass;
        if (std::min({arms, s.ring, s.dot}) <= profile_.Outline) return OutlineBand;
        return None;
    }

    void fill(Image& image, int x0, int y0, int size, int cls) const {
        if (cls == None) return;  // the image starts transparent
        const Rgba c = palette_[cls];
        const std::uint8_t a = alpha_[16];
        const int side = image.width;
        for (int y = y0; y < std::min(y0 + size, side); ++y) {
            std::uint8_t* px = image.at(x0, y);
            for (int x = x0; x < std::min(x0 + size, side); ++x, px += 4) {
                px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = a;
            }
        }
    }

    // A size × size square of pixels with its top-left pixel at x0, y0.
    void paintSquare(Image& image, int x0, int y0, int size, const Shapes& shapes) {
        const int side = image.width;
        if (x0 >= side || y0 >= side) return;
        const double reach = reachOf(4 * size);
        const Distances d = measure((x0 - half_) + size * 0.5, (y0 - half_) + size * 0.5, shapes);
        const int cls = settled(judge(d, reach));
        if (cls != ClassCount) return fill(image, x0, y0, size, cls);
        const Shapes inner = near(d, reach);
        if (size == 1) return samplePixel(image, x0, y0, inner);
        const int h = size / 2;
        paintSquare(image, x0, y0, h, inner);
        paintSquare(image, x0 + h, y0, h, inner);
        paintSquare(image, x0, y0 + h, h, inner);
        paintSquare(image, x0 + h, y0 + h, h, inner);
    }

    // A pixel split into its four 2 × 2 groups of samples; a group not settled at its
    // centre is sampled one by one.
    void samplePixel(Image& image, int j, int i, const Shapes& shapes) const {
        std::array<int, ClassCount> count{};
        const double reach = reachOf(2);
        for (int k0 = 0; k0 < 4; k0 += 2) {
            for (int m0 = 0; m0 < 4; m0 += 2) {
                const double gx = (j - half_) + (m0 + 1) * 0.25;
                const double gy = (i - half_) + (k0 + 1) * 0.25;
                const Distances d = measure(gx, gy, shapes);
                const int cls = settled(judge(d, reach));
                if (cls != ClassCount) {
                    count[cls] += 4;
                    continue;
                }
                const Shapes inner = near(d, reach);
                for (int k = k0; k < k0 + 2; ++k) {
                    // The same arithmetic as the plain evaluation, so edge samples agree.
                    const double y = (i - half_) + (k + 0.5) * 0.25;
                    for (int m = m0; m < m0 + 2; ++m) {
                        const double x = (j - half_) + (m + 0.5) * 0.25;
                        ++count[classify(measure(x, y, inner))];
                    }
                }
            }
        }
        const int n = 16 - count[None];
        if (n == 0) return;
        unsigned red = 0, green = 0, blue = 0;
        for (int c = OutlineBand; c < ClassCount; ++c) {
            red += count[c] * palette_[c].r;
            green += count[c] * palette_[c].g;
            blue += count[c] * palette_[c].b;
        }
        std::uint8_t* px = image.at(j, i);
        px[0] = static_cast<std::uint8_t>(red / n);
        px[1] = static_cast<std::uint8_t>(green / n);
        px[2] = static_cast<std::uint8_t>(blue / n);
        px[3] = alpha_[n];
    }

    bool highlight_;
    const Profile& profile_;
    double cos_ = 1, sin_ = 0;
    std::array<ArmShape, 4> arms_{};
    Shapes all_;
    int half_ = 0;
    std::array<Rgba, ClassCount> palette_{};
    std::array<std::uint8_t, 17> alpha_{};
};

}  // namespace

Image render(bool highlight, const Profile& profile) {
    return Painter(highlight, profile).paint();
}

}  // namespace veltrane
