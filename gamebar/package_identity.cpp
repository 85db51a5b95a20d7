#include "gamebar/package_identity.h"

namespace veltrane::gamebar {

namespace {

constexpr std::string_view kCrockfordBase32 = "0123456789abcdefghjkmnpqrstvwxyz";
constexpr int kPublisherIdChars = 13;

// The next code point of UTF-8 text; invalid bytes stand for themselves, which is enough
// for publisher texts taken from a manifest.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    auto byte = static_cast<unsigned char>(text[at++]);
    int continuation = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    char32_t code = continuation == 0 ? byte : byte & (0x3F >> continuation);
    for (; continuation > 0 && at < text.size(); --continuation)
        code = code << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return code;
}

void appendUnit(std::string& out, std::uint16_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

}  // namespace

std::string publisherHashInput(std::string_view publisherUtf8) {
    std::string utf16;
    for (std::size_t at = 0; at < publisherUtf8.size();) {
        char32_t code = nextCodePoint(publisherUtf8, at);
        if (code >= 0x10000) {
            code -= 0x10000;
            appendUnit(utf16, static_cast<std::uint16_t>(0xD800 + (code >> 10)));
            appendUnit(utf16, static_cast<std::uint16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            appendUnit(utf16, static_cast<std::uint16_t>(code));
        }
    }
    return utf16;
}

std::string publisherId(const std::array<std::uint8_t, 32>& sha256OfHashInput) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | sha256OfHashInput[i];
    std::string id;
    // 13 groups of 5 bits cover the 64 bits and the appended zero bit: the last group is
    // the hash's lowest 4 bits shifted up by one.
    for (int group = 0; group < kPublisherIdChars; ++group) {
        int shift = 64 - 5 * (group + 1);
        auto value = shift >= 0 ? (bits >> shift) & 0x1F : (bits << -shift) & 0x1F;
        id.push_back(kCrockfordBase32[value]);
    }
    return id;
}

}  // namespace veltrane::gamebar
