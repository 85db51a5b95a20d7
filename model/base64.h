#pragma once
// Base64 encoding: the standard alphabet with padding (data URLs) and the URL-safe
// alphabet without padding (the editor's access key).
#include <string>
#include <string_view>

namespace veltrane {

std::string base64(std::string_view bytes);
std::string base64url(std::string_view bytes);

}  // namespace veltrane
