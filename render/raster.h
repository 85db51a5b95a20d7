#pragma once
// The frame for any profile: drawn profiles go to the renderer, picture profiles are
// loaded, fitted, turned about their anchor, faded and given the highlight ring.
#include "images/image.h"
#include "images/image_store.h"
#include "model/error.h"
#include "model/profile.h"

namespace veltrane {

struct Rect {
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// Scales w × h so that the longer side becomes n; halves away from zero; at least 1.
Rect fitDimensions(int w, int h, int n);

Result<Image> raster(ImageCache& images, bool highlight, const Profile& profile);

}  // namespace veltrane
