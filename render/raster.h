#pragma once
// The frame for any profile: drawn profiles go to the renderer, picture profiles are
// loaded, fitted, turned about their anchor, faded and given the highlight ring.
#include "images/image.h"
#include "images/image_store.h"
#include "images/resample.h"  // fitDimensions, which the raster and the import share
#include "model/error.h"
#include "model/profile.h"

namespace veltrane {

Result<Image> raster(ImageCache& images, bool highlight, const Profile& profile);

}  // namespace veltrane
