#include "render/raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "images/resample.h"
#include "render/render.h"

namespace veltrane {
namespace {

// The highlight ring (radius 38 to 42) is rendered into a 94 × 94 image, so a picture
// frame grows to at least this radius while the highlight lasts.
constexpr double kHighlightRadius = 45;

// The picture at the profile's size: the loaded one itself when it already fits, else a
// scaled copy kept in storage.
const Image& fitted(const Image& picture, std::int64_t size, Image& storage) {
    Rect target = fitDimensions(picture.width, picture.height, static_cast<int>(size));
    if (target.width == picture.width && target.height == picture.height) return picture;
    storage = resizeCatmullRom(picture, target.width, target.height);
    return storage;
}

void fade(Image& frame, double opacity) {
    if (opacity == 100) return;
    for (std::size_t i = 3; i < frame.pixels.size(); i += 4)
        frame.pixels[i] = static_cast<std::uint8_t>(std::round(frame.pixels[i] * opacity / 100));
}

void drawHighlightRing(Image& frame, int l) {
    Profile ring = baseProfile();
    ring.Dot.On = false;
    drawOver(frame, render(true, ring), l - static_cast<int>(kHighlightRadius), l - static_cast<int>(kHighlightRadius));
}

}  // namespace

Result<Image> raster(ImageCache& images, bool highlight, const Profile& profile) {
    if (profile.ImageID.empty()) return {render(highlight, profile), {}};
    auto loaded = images.loadImage(profile.ImageID);
    if (!loaded) return Result<Image>::fail(*loaded.error);
    // The loaded picture may be the cached one other threads read too: it is only read.
    Image scaled;
    const Image& picture = fitted(*loaded.value, profile.ImageSize, scaled);
    const double w = picture.width, h = picture.height;
    const double ax = profile.AnchorX * w, ay = profile.AnchorY * h;
    // Distance from the anchor to the farthest corner: the picture fits at any angle.
    double radius = std::hypot(std::max(ax, w - ax), std::max(ay, h - ay));
    if (highlight) radius = std::max(radius, kHighlightRadius);
    const int l = static_cast<int>(std::ceil(radius));
    const double c = l + 2;
    Image frame(2 * l + 4, 2 * l + 4);

    const double theta = profile.Angle * std::numbers::pi / 180;
    const double cs = std::cos(theta), sn = std::sin(theta);
    const Affine map{cs, -sn, c - ax * cs + ay * sn, sn, cs, c - ax * sn - ay * cs};
    transformBilinear(frame, picture, map);
    fade(frame, profile.Opacity);
    if (highlight) drawHighlightRing(frame, l);
    return {std::move(frame), {}};
}

}  // namespace veltrane
