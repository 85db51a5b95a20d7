#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>

#include "model/forms.h"
#include "model/json.h"

namespace veltrane {
namespace {

constexpr std::pair<RingForm, std::string_view> kRingWords[] = {
    {RingForm::Full, ""},
    {RingForm::Pair, "pair"},
    {RingForm::Sectors, "sectors"},
    {RingForm::Square, "square"},
    {RingForm::Corners, "corners"},
};

constexpr std::pair<ArmForm, std::string_view> kArmWords[] = {
    {ArmForm::Bar, ""},
    {ArmForm::Triangle, "triangle"},
};

TEST(Forms, EachFormHasItsWordBothWays) {
    for (const auto& [form, word] : kRingWords) {
        EXPECT_EQ(formWord(form), word);
        EXPECT_EQ(ringFormOf(word), form) << word;
    }
    for (const auto& [form, word] : kArmWords) {
        EXPECT_EQ(formWord(form), word);
        EXPECT_EQ(armFormOf(word), form) << word;
    }
}

// Words are matched exactly: a capital letter, a space, a line break or a NUL makes another word.
TEST(Forms, NearMissesNameNoForm) {
    using namespace std::literals;
    constexpr std::string_view kNoRing[] = {"Pair", "PAIR", "circle", " pair", "pair ", "pair\n", "square\0"sv, "triangle"};
    constexpr std::string_view kNoArm[] = {"Triangle", "wedge", " ", "triangles", "pair"};
    for (std::string_view word : kNoRing) EXPECT_EQ(ringFormOf(word), std::nullopt) << word;
    for (std::string_view word : kNoArm) EXPECT_EQ(armFormOf(word), std::nullopt) << word;
}

Profile readForms(std::string_view members) {
    auto p = parseProfile("{" + std::string(members) + "}");
    EXPECT_TRUE(p) << members;
    return p.value;
}

// The profile with the form written as its word under key, read back as the same form.
template <class Form>
void expectWordForWord(Form Profile::*field, std::string_view key, Form form, std::string_view word) {
    Profile p = baseProfile();
    p.*field = form;
    const std::string text = toJSON(p);
    EXPECT_NE(text.find('"' + std::string(key) + R"(":")" + std::string(word) + '"'), std::string::npos) << word;
    auto back = parseProfile(text);
    ASSERT_TRUE(back) << word;
    EXPECT_EQ(back.value.*field, form) << word;
    EXPECT_TRUE(valid(back.value)) << word;
}

TEST(FormsInJson, EachWordReadsAsItsFormAndWritesBackTheSame) {
    for (const auto& [form, word] : kRingWords) expectWordForWord(&Profile::RingForm, "RingForm", form, word);
    for (const auto& [form, word] : kArmWords) expectWordForWord(&Profile::ArmForm, "ArmForm", form, word);
}

TEST(FormsInJson, LenientLikeEveryOtherField) {
    const struct {
        const char* name;
        const char* members;
        RingForm ring;
        ArmForm arm;
    } cases[] = {
        {"absent", R"("Name":"x")", RingForm::Full, ArmForm::Bar},
        {"null", R"("RingForm":null,"ArmForm":null)", RingForm::Full, ArmForm::Bar},
        {"key in any letter case", R"("ringform":"corners","ARMFORM":"triangle")", RingForm::Corners, ArmForm::Triangle},
        {"later duplicate wins", R"("RingForm":"pair","RingForm":"sectors")", RingForm::Sectors, ArmForm::Bar},
        {"later duplicate wins over an unknown word", R"("RingForm":"circle","RingForm":"square")", RingForm::Square,
         ArmForm::Bar},
        {"null after a word keeps it", R"("ArmForm":"triangle","ArmForm":null)", RingForm::Full, ArmForm::Triangle},
    };
    for (const auto& c : cases) {
        const Profile p = readForms(c.members);
        EXPECT_EQ(p.RingForm, c.ring) << c.name;
        EXPECT_EQ(p.ArmForm, c.arm) << c.name;
    }
}

TEST(FormsInJson, UnknownWordsAreRefused) {
    for (const char* members : {
             R"("RingForm":"Pair")",
             R"("RingForm":"circle")",
             R"("RingForm":"square","RingForm":"Square")",
             R"("RingForm":1)",
             R"("ArmForm":"Triangle")",
             R"("ArmForm":"bar")",
             R"("ArmForm":true)",
         })
        EXPECT_FALSE(parseProfile("{" + std::string(members) + "}")) << members;
}

}  // namespace
}  // namespace veltrane
