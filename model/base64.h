#pragma once
// Base64 encoding: the standard alphabet with padding (data URLs) and the URL-safe
// alphabet without padding (the editor's access key).
#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

std::string base64(std::string_view bytes);
std::string base64url(std::string_view bytes);

// The bytes of a text base64url() wrote, or nothing: a sign outside the URL-safe alphabet,
// padding, a length no encoding has, or unused low bits that are not zero. So each byte
// sequence has exactly one text, and a text with one sign changed never reads as another.
std::optional<std::string> fromBase64url(std::string_view text);

}  // namespace veltrane
