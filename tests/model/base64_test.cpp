#include <gtest/gtest.h>

#include <string>

#include "model/base64.h"

namespace veltrane {
namespace {

TEST(Base64, StandardWithPadding) {
    // The vectors of RFC 4648, section 10, and bytes that use the last two symbols.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(base64(bytes), text) << text;
}

TEST(Base64, UrlSafeWithoutPadding) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg"},
        {"fo", "Zm8"},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "-_8"},
        {"\xff\xff\xff", "____"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(base64url(bytes), text) << text;
    EXPECT_EQ(base64url(std::string(32, '\x5a')).size(), 43u);  // a 256-bit key
}

}  // namespace
}  // namespace veltrane
