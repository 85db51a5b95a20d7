#include "images/resample.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>


// The one translation unit with stb_image_resize's implementation, kept static so that no
// other copy can clash with it.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace veltrane {
namespace {

std::uint8_t toByte(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0, 255.0));
}

}  // namespace

Rect fitDimensions(int w, int h, int n) {
    double scale = static_cast<double>(n) / std::max(w, h);
    int width = std::max(1, static_cast<int>(std::round(w * scale)));
    int height = std::max(1, static_cast<int>(std::round(h * scale)));
    return {width, height};
}

Image resizeCatmullRom(const Image& source, int width, int height) {
    return resizeCatmullRom(source.pixels.data(), source.width, source.height, width, height);
}

Image resizeCatmullRom(const std::uint8_t* source, int sourceWidth, int sourceHeight, int width, int height) {
    Image result(width, height);
    // No STBIR_FLAG_ALPHA_PREMULTIPLIED: our pixels are straight, and without the flag stb
    // multiplies colour by alpha before filtering and divides after, which is what keeps
    // the colour of invisible pixels out of their visible neighbours. Clamped edges keep
    // a picture that reaches its border from fading there.
    int done = stbir_resize_uint8_generic(source, sourceWidth, sourceHeight, 0,
                                          result.pixels.data(), width, height, 0, 4, 3, 0,
                                          STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM,
                                          STBIR_COLORSPACE_LINEAR, nullptr);
    if (!done) throw std::bad_alloc();  // stb fails only when its work buffers cannot be had
    return result;
}

namespace {

// round() and floor() are library calls on baseline x86-64; these run per pixel.
inline std::uint8_t roundByte(float value) {  // value ≥ 0: halves go up, away from zero
    return static_cast<std::uint8_t>(std::min(255.0f, value) + 0.5f);
}
inline int floorInt(double value) {
    int truncated = static_cast<int>(value);
    return truncated - (value < truncated);
}

// The destination rows and columns that can map inside the source: the box around the
// mapped source corners, widened by a pixel against rounding.
struct Span {
    int from, to;
};
Span reach(double a, double b, double offset, int width, int height, int limit) {
    double corners[4] = {offset, a * width + offset, b * height + offset, a * width + b * height + offset};
    double low = *std::min_element(corners, corners + 4), high = *std::max_element(corners, corners + 4);
    int from = std::max(0, floorInt(low) - 1);
    int to = std::min(limit, floorInt(high) + 2);
    return {from, std::max(from, to)};
}

}  // namespace

void transformBilinear(Image& destination, const Image& source, const Affine& map) {
    double det = map.xx * map.yy - map.xy * map.yx;
    if (source.width == 0 || source.height == 0 || det == 0) return;
    // Inverse map, destination pixel centre → source point.
    const double ixx = map.yy / det, ixy = -map.xy / det;
    const double iyx = -map.yx / det, iyy = map.xx / det;
    const int lastX = source.width - 1, lastY = source.height - 1;
    // Interpolating alpha-weighted colour keeps invisible pixels' colour out of the result;
    // weighting each source pixel once here keeps the per-pixel work to four taps.
    std::vector<float> weighted(source.pixels.size());
    for (std::size_t i = 0; i < source.pixels.size(); i += 4) {
        const float alpha = source.pixels[i + 3];
        weighted[i] = source.pixels[i] * alpha;
        weighted[i + 1] = source.pixels[i + 1] * alpha;
        weighted[i + 2] = source.pixels[i + 2] * alpha;
        weighted[i + 3] = alpha;
    }
    const auto tap = [&](int x, int y) { return &weighted[(static_cast<std::size_t>(y) * source.width + x) * 4]; };
    const Span rows = reach(map.yx, map.yy, map.y0, source.width, source.height, destination.height);
    const Span columns = reach(map.xx, map.xy, map.x0, source.width, source.height, destination.width);
    for (int y = rows.from; y < rows.to; ++y) {
        const double dy = y + 0.5 - map.y0;
        for (int x = columns.from; x < columns.to; ++x) {
            const double dx = x + 0.5 - map.x0;
            const double sx = ixx * dx + ixy * dy;
            const double sy = iyx * dx + iyy * dy;
            if (!(sx >= 0 && sx < source.width && sy >= 0 && sy < source.height)) continue;
            // Taps sit on pixel centres; past the outer centres the edge pixel repeats.
            const double u = sx - 0.5, v = sy - 0.5;
            const int x0 = floorInt(u), y0 = floorInt(v);
            const float fx = static_cast<float>(u - x0), fy = static_cast<float>(v - y0);
            const int xa = std::max(x0, 0), xb = std::min(x0 + 1, lastX);
            const int ya = std::max(y0, 0), yb = std::min(y0 + 1, lastY);
            const float* taps[4] = {tap(xa, ya), tap(xb, ya), tap(xa, yb), tap(xb, yb)};
            const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            float sum[4] = {0, 0, 0, 0};
            for (int i = 0; i < 4; ++i)
                for (int c = 0; c < 4; ++c) sum[c] += weights[i] * taps[i][c];
            std::uint8_t* out = destination.at(x, y);
            out[3] = roundByte(sum[3]);
            if (out[3] == 0) {
                out[0] = out[1] = out[2] = 0;
            } else {
                const float unweight = 1 / sum[3];
                for (int c = 0; c < 3; ++c) out[c] = roundByte(sum[c] * unweight);
            }
        }
    }
}

void drawOver(Image& destination, const Image& source, int left, int top) {
    int fromX = std::max(0, -left), toX = std::min(source.width, destination.width - left);
    int fromY = std::max(0, -top), toY = std::min(source.height, destination.height - top);
    for (int y = fromY; y < toY; ++y)
        for (int x = fromX; x < toX; ++x) {
            const std::uint8_t* src = source.at(x, y);
            std::uint8_t* dst = destination.at(x + left, y + top);
            if (src[3] == 0) continue;
            if (src[3] == 255 || dst[3] == 0) {
                std::copy(src, src + 4, dst);
                continue;
            }
            double sa = src[3] / 255.0, da = dst[3] / 255.0 * (1 - sa);
            double alpha = sa + da;
            for (int c = 0; c < 3; ++c) dst[c] = toByte((src[c] * sa + dst[c] * da) / alpha);
            dst[3] = toByte(alpha * 255);
        }
}

}  // namespace veltrane
