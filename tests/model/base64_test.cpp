#include <gtest/gtest.h>

#include <optional>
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

TEST(Base64, UrlSafeTextsReadBackAndNothingElseDoes) {
    const std::pair<std::string, std::string> good[] = {
        {"", ""}, {"Zg", "f"}, {"Zm8", "fo"}, {"Zm9v", "foo"}, {"Zm9vYmFy", "foobar"}, {"-_8", "\xfb\xff"},
        {"____", "\xff\xff\xff"}, {"AAAA", std::string(3, '\0')},
    };
    for (const auto& [text, bytes] : good) {
        const std::optional<std::string> read = fromBase64url(text);
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(*read, bytes) << text;
    }
    const std::string bad[] = {
        "Z",      // a length no encoding has
        "Zg==",   // padding
        "Zh",     // unused low bits set: "Zg" is the only text of "f"
        "Zm9",    // likewise for "fo" ("Zm8")
        "+/8",    // the standard alphabet's signs
        "Zm 9v",  // white space
        "Zm9v\xd0\xaf",
    };
    for (const std::string& text : bad) EXPECT_FALSE(fromBase64url(text)) << text;
}

}  // namespace
}  // namespace veltrane
