#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "model/color.h"
#include "model/json.h"

namespace veltrane {
namespace {

TEST(Color, TextsThatNameAColourKeepTheirLetters) {
    const struct {
        std::string_view text;
        Rgb rgb;
    } cases[] = {
        {"#FFFFFF", {255, 255, 255}},
        {"#a9ffd6", {0xA9, 0xFF, 0xD6}},
        {"#A9fFd6", {0xA9, 0xFF, 0xD6}},
        {"#15201B", {0x15, 0x20, 0x1B}},
        {"#000000", {0, 0, 0}},
        {"#09afAF", {0x09, 0xAF, 0xAF}},
    };
    for (const auto& c : cases) {
        const std::optional<Color> color = Color::of(c.text);
        ASSERT_TRUE(color) << c.text;
        EXPECT_EQ(color->text(), c.text);
        EXPECT_EQ(color->rgb(), c.rgb) << c.text;
        EXPECT_FALSE(color->empty()) << c.text;
    }
}

TEST(Color, OtherTextsNameNone) {
    using namespace std::literals;
    constexpr std::string_view kNotColours[] = {
        "",          "#FFF",       "FFFFFF",     "#FFFFFG",   "#FFFFFF\n", "#12345",   "#1234567",
        "#12zz56",   " #FFFFFF",   "#FFFFFF ",   "##FFFFF",   "#-12345",   "#FFFFF\0"sv,
    };
    for (std::string_view text : kNotColours) EXPECT_EQ(Color::of(text), std::nullopt) << text;
}

TEST(Color, NoColourIsEmptyAndUnlikeBlack) {
    const Color none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.text(), "");
    EXPECT_NE(none, "#000000"_color);
}

TEST(Color, BytesAreWrittenInCapitals) {
    EXPECT_EQ(Color::of(Rgb{0x25, 0xFF, 0x00}).text(), "#25FF00");
    EXPECT_EQ(Color::of(Rgb{0xAF, 0x51, 0xD5}).text(), "#AF51D5");
}

TEST(ColorInJson, LenientLikeEveryOtherField) {
    const struct {
        const char* name;
        const char* members;
        std::string_view color, ringColor;
    } cases[] = {
        {"absent", R"("Name":"x")", "", ""},
        {"empty text is no colour", R"("Color":"")", "", ""},
        {"null", R"("Color":null,"Ring":{"Color":null})", "", ""},
        {"letters kept", R"("color":"#a9fFd6","ring":{"COLOR":"#0a0B0c"})", "#a9fFd6", "#0a0B0c"},
        {"later duplicate wins over a bad text", R"("Color":"#FFF","Color":"#00ff00")", "#00ff00", ""},
        {"in a layer too", R"("Ring":{"Color":"red","Color":"#FF0000"})", "", "#FF0000"},
    };
    for (const auto& c : cases) {
        auto p = parseProfile("{" + std::string(c.members) + "}");
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p.value.Color.text(), c.color) << c.name;
        EXPECT_EQ(p.value.Ring.Color.text(), c.ringColor) << c.name;
    }
}

TEST(ColorInJson, TextsThatNameNoColourAreRefused) {
    for (const char* members : {
             R"("Color":"#FFF")",
             R"("OutlineColor":"FFFFFF")",
             R"("Dot":{"Color":"#FFFFFG"})",
             R"("Ring":{"Color":"#FFFFFF\n"})",
             R"("Color":"#00ff00","Color":"#1234567")",
             R"("Color":255)",
         })
        EXPECT_FALSE(parseProfile("{" + std::string(members) + "}")) << members;
}

}  // namespace
}  // namespace veltrane
