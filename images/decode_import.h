#pragma once
// Checking and decoding of an uploaded PNG: size limits from the header before any pixel,
// then 8-bit straight RGBA fitted to at most kMaxStoredSide, refused when fully transparent.
#include <string>
#include <string_view>

#include "images/image.h"
#include "model/error.h"
#include "model/profile.h"

namespace veltrane {

// The picture to store, or an error whose text is meant for the user.
Result<Image> decodeImport(std::string_view bytes);

// The profile an import answers with: the base profile showing the stored picture.
Profile importedProfile(const std::string& id, const Image& stored);

}  // namespace veltrane
