#pragma once
// The renderer written the plain way: every pixel, every one of its 16 samples, every
// shape. Slow on purpose and kept apart from the product; the fast renderer must give
// the same bytes for every profile, which the property test and the benchmark check.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

#include "images/image.h"
#include "model/profile.h"

namespace veltrane::reference {

inline double boxDistance(double px, double py, double hx, double hy, double rr) {
    double a = std::abs(px) - hx + rr;
    double b = std::abs(py) - hy + rr;
    return std::sqrt(std::max(a, 0.0) * std::max(a, 0.0) + std::max(b, 0.0) * std::max(b, 0.0)) +
           std::min(std::max(a, b), 0.0) - rr;
}

inline double ringDistance(std::string_view form, double u, double v, double r, double size, double width) {
    double h = width * 0.5;
    double base = std::abs(r - size) - h;
    double s = size;
    if (form == "pair") return std::max(base, (std::abs(v) - std::abs(u)) / std::numbers::sqrt2);
    if (form == "sectors") return std::max(base, 0.22 * s - std::min(std::abs(u), std::abs(v)));
    if (form == "square") return std::abs(boxDistance(u, v, s, s, 0)) - h;
    if (form == "corners") {
        double q = 0.28 * s;
        return std::min(boxDistance(q + std::abs(u) - s, std::abs(v) - s, q + h, h, 0),
                        boxDistance(std::abs(v) - s + q, std::abs(u) - s, q + h, h, 0));
    }
    return base;
}

struct Colour {
    unsigned r = 0, g = 0, b = 0;
};

inline Colour rgb(const Color& color) {
    Colour c;
    std::sscanf(std::string(color.text()).c_str(), "#%02x%02x%02x", &c.r, &c.g, &c.b);
    return c;
}

inline Image render(bool highlight, const Profile& p) {
    const double inf = std::numeric_limits<double>::infinity();
    const double sqrt2 = std::numbers::sqrt2;

    double e = 0;
    if (p.Dot.On) {
        e = p.Dot.Size;
        if (p.SquareDot) e *= sqrt2;
    }
    if (p.Ring.On) {
        double b = p.Ring.Width * 0.5 + p.Ring.Size;
        if (formWord(p.RingForm) == "corners" || formWord(p.RingForm) == "square") b *= sqrt2;
        e = std::max(e, b);
    }
    for (const Arm& a : p.Arms) {
        if (a.On) e = std::max(e, std::sqrt((a.Length + a.Gap) * (a.Length + a.Gap) + (a.Width * 0.5) * (a.Width * 0.5)));
    }
    if (highlight) e = std::max(e, 45.0);
    int half = static_cast<int>(std::ceil(e + p.Outline + 2));
    Image image(2 * half, 2 * half);

    Colour palette[6] = {{}, rgb(p.OutlineColor), rgb(p.Color), rgb(p.Ring.Color), rgb(p.Dot.Color), {0xFF, 0xC6, 0x55}};
    double theta = p.Angle * std::numbers::pi / 180;
    double c = std::cos(theta);
    double s = std::sin(theta);

    for (int i = 0; i < 2 * half; ++i) {
        for (int j = 0; j < 2 * half; ++j) {
            unsigned n = 0, red = 0, green = 0, blue = 0;
            for (int k = 0; k < 4; ++k) {
                for (int m = 0; m < 4; ++m) {
                    double x = (j - half) + (m + 0.5) * 0.25;
                    double y = (i - half) + (k + 0.5) * 0.25;
                    double u = x * c + y * s;
                    double v = y * c - x * s;
                    double r = std::sqrt(u * u + v * v);

                    double o = inf;
                    for (int t = 0; t < 4; ++t) {
                        const Arm& a = p.Arms[t];
                        if (!a.On) continue;
                        double along[4] = {-v, u, v, -u};
                        double across[4] = {u, v, u, v};
                        double d;
                        if (formWord(p.ArmForm) == "triangle") {
                            d = std::max((std::abs(across[t]) * a.Length - a.Width * (along[t] - a.Gap) * 0.5) /
                                             std::sqrt(a.Length * a.Length + (a.Width * 0.5) * (a.Width * 0.5)),
                                         (along[t] - a.Gap) - a.Length);
                        } else {
                            double rr = p.Rounded ? std::min(a.Length, a.Width) * 0.5 : 0;
                            d = boxDistance(along[t] - a.Gap - a.Length * 0.5, across[t], a.Length * 0.5, a.Width * 0.5, rr);
                        }
                        o = std::min(o, d);
                    }
                    double ring = p.Ring.On ? ringDistance(formWord(p.RingForm), u, v, r, p.Ring.Size, p.Ring.Width) : inf;
                    double dot = inf;
                    if (p.Dot.On) dot = p.SquareDot ? boxDistance(u, v, p.Dot.Size, p.Dot.Size, 0) : r - p.Dot.Size;

                    int cls = 0;
                    if (highlight && std::abs(r - 40) < 2) cls = 5;
                    else if (dot <= 0) cls = 4;
                    else if (ring <= 0) cls = 3;
                    else if (o <= 0) cls = 2;
                    else if (std::min(std::min(o, ring), dot) <= p.Outline) cls = 1;
                    if (cls == 0) continue;
                    ++n;
                    red += palette[cls].r;
                    green += palette[cls].g;
                    blue += palette[cls].b;
                }
            }
            if (n == 0) continue;
            double f = highlight ? 1 : p.Opacity / 100;
            std::uint8_t* px = image.at(j, i);
            px[0] = static_cast<std::uint8_t>(red / n);
            px[1] = static_cast<std::uint8_t>(green / n);
            px[2] = static_cast<std::uint8_t>(blue / n);
            px[3] = static_cast<std::uint8_t>(std::round(n * 255 * 0.0625 * f));
        }
    }
    return image;
}

}  // namespace veltrane::reference
