#include "desktop/bounding_shape.h"

#include <algorithm>
#include <cstddef>

namespace veltrane {
namespace {

std::uint8_t maxAlpha(const Image& frame) {
    std::uint8_t most = 0;
    for (std::size_t i = 3; i < frame.pixels.size(); i += 4) most = std::max(most, frame.pixels[i]);
    return most;
}

// The runs of one row as rectangles one pixel high.
void rowRuns(const Image& frame, int y, std::uint8_t most, std::vector<ShapeRect>& runs) {
    runs.clear();
    int x = 0;
    while (x < frame.width) {
        while (x < frame.width && !insideShape(frame.at(x, y)[3], most)) ++x;
        const int start = x;
        while (x < frame.width && insideShape(frame.at(x, y)[3], most)) ++x;
        if (x > start) runs.push_back({start, y, x - start, 1});
    }
}

bool sameRuns(const std::vector<ShapeRect>& band, const std::vector<ShapeRect>& row) {
    return std::equal(band.begin(), band.end(), row.begin(), row.end(),
                      [](const ShapeRect& a, const ShapeRect& b) { return a.x == b.x && a.width == b.width; });
}

}  // namespace

bool insideShape(std::uint8_t alpha, std::uint8_t maxAlpha) {
    return alpha > 0 && 2 * static_cast<unsigned>(alpha) >= maxAlpha;
}

std::vector<ShapeRect> boundingShape(const Image& frame) {
    const std::uint8_t most = maxAlpha(frame);
    std::vector<ShapeRect> shape;
    std::vector<ShapeRect> band;  // the band being grown: the previous row's runs, taller
    std::vector<ShapeRect> row;
    for (int y = 0; y < frame.height; ++y) {
        rowRuns(frame, y, most, row);
        if (!band.empty() && sameRuns(band, row)) {
            for (ShapeRect& r : band) ++r.height;
            continue;
        }
        shape.insert(shape.end(), band.begin(), band.end());
        band = row;
    }
    shape.insert(shape.end(), band.begin(), band.end());
    return shape;
}

void opaqueToBgra(const Image& frame, std::uint8_t* out) {
    const std::uint8_t most = maxAlpha(frame);
    const std::uint8_t* in = frame.pixels.data();
    const std::size_t size = frame.pixels.size();
    for (std::size_t i = 0; i < size; i += 4) {
        const bool inside = insideShape(in[i + 3], most);
        out[i + 0] = inside ? in[i + 2] : 0;
        out[i + 1] = inside ? in[i + 1] : 0;
        out[i + 2] = inside ? in[i + 0] : 0;
        out[i + 3] = inside ? 255 : 0;
    }
}

}  // namespace veltrane
