// Veltrane's own code: every field of a drawn profile back exactly, through the same import
// as the games' codes, and a refusal for every code with one byte changed.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "codes/import.h"
#include "codes/texts.h"
#include "codes/range_error.h"
#include "codes/veltrane_code.h"
#include "model/base64.h"
#include "model/presets.h"
#include "model/profile_limits.h"

namespace veltrane::codes {
namespace {

std::string codeOf(const Profile& p) {
    Result<std::string> code = encodeVeltrane(p);
    EXPECT_TRUE(code) << p.Name << ": " << (code ? "" : code.error->text);
    return code.value;
}

// The profile the import field makes of the code, as the player pastes it.
Profile imported(const std::string& code) {
    Result<Imported> got = importCode("  " + code + "\n", 1440);
    EXPECT_TRUE(got) << code << ": " << (got ? "" : got.error->text);
    EXPECT_EQ(got.value.lost, std::vector<std::string>{}) << code;
    return got.value.profile;
}

TEST(VeltraneCode, EveryPresetComesBackExactlyAndShort) {
    const std::vector<Preset> presets = builtins();
    ASSERT_EQ(presets.size(), 29u);
    std::size_t longest = 0;
    for (const Preset& preset : presets) {
        const std::string code = codeOf(preset.Profile);
        EXPECT_TRUE(code.starts_with("VLT-A")) << code;  // the prefix, then version 1's six bits
        EXPECT_EQ(imported(code), preset.Profile) << code;
        longest = std::max(longest, code.size());
    }
    // A chat line: short enough for any game's or messenger's chat, in one piece.
    EXPECT_LE(longest, 100u);
}

// A profile the editor could store: quarters where the editor makes them, any number a file
// may hold elsewhere, names of any script, colours in either letter case.
class RandomProfiles {
public:
    Profile next() {
        Profile p;
        p.Name = name();
        p.Color = color();
        p.OutlineColor = color();
        for (Arm& a : p.Arms) a = {coin(), number(kArmLength), number(kArmWidth), number(kArmGap)};
        p.Dot = {coin(), number(kLayerSize), number(kLayerWidth), color()};
        p.Ring = {coin(), number(kLayerSize), number(kLayerWidth), color()};
        p.Angle = number(kAngle);
        p.Outline = number(kOutline);
        p.Opacity = number(kOpacity);
        p.Rounded = coin();
        p.SquareDot = coin();
        p.RingForm = static_cast<RingForm>(pick(5));
        p.ArmForm = static_cast<ArmForm>(pick(2));
        // A drawn profile keeps what a picture left behind, and the code keeps it too.
        if (coin()) {
            p.ImageSize = static_cast<std::int64_t>(random_()) - (std::int64_t{1} << 31);
            p.AnchorX = number(kAnchor);
            p.AnchorY = -number(kAnchor);
        }
        return p;
    }

private:
    bool coin() { return random_() & 1; }
    unsigned pick(unsigned n) { return static_cast<unsigned>(random_() % n); }
    double number(const Range& r) {
        switch (pick(3)) {
            case 0: return r.low;
            case 1: return std::max(r.low, std::floor(std::uniform_real_distribution<double>(r.low, r.high)(random_) * 4) / 4);
            default: return std::uniform_real_distribution<double>(r.low, r.high)(random_);
        }
    }
    Color color() {
        static constexpr char kDigits[] = "0123456789abcdefABCDEF";
        std::string text = "#";
        for (int i = 0; i < 6; ++i) text += kDigits[pick(22)];
        return *Color::of(text);
    }
    std::string name() {
        static const std::vector<std::string> kPieces = {"a", "Z", " ", "ё", "Ж", "·", "🎯", "字", "7", "-"};
        std::string text = "P";
        for (unsigned i = 0, n = pick(40); i < n; ++i) text += kPieces[pick(kPieces.size())];
        return text;
    }
    std::mt19937_64 random_{20270104};
};

TEST(VeltraneCode, ThousandRandomProfilesComeBackExactly) {
    RandomProfiles random;
    std::size_t longest = 0;
    for (int i = 0; i < 1000; ++i) {
        const Profile p = random.next();
        ASSERT_TRUE(valid(p)) << i;
        const std::string code = codeOf(p);
        ASSERT_EQ(imported(code), p) << i << " " << code;
        longest = std::max(longest, code.size());
    }
    EXPECT_LT(longest, 1024u) << "the import field's limit";
}

TEST(VeltraneCode, NumbersKeepTheirBits) {
    Profile p = builtins()[0].Profile;
    p.Arms[0].Length = 0.1 + 0.2;  // not a quarter: the value's own bytes
    p.Arms[1].Gap = 0;
    p.Angle = -0.0;                // a sign no quarter count keeps
    p.AnchorX = 1e300;
    p.ImageSize = std::numeric_limits<std::int64_t>::min();
    const Profile back = imported(codeOf(p));
    EXPECT_EQ(back, p);
    EXPECT_TRUE(std::signbit(back.Angle));
    EXPECT_EQ(back.Arms[0].Length, 0.30000000000000004);
}

// The longest record there can be: 40 four-byte code points, no repeated arm or colour, every
// number off the quarter steps, the widest picture size. Its code still fits the field.
TEST(VeltraneCode, TheLongestProfileFitsTheImportField) {
    Profile p = builtins()[0].Profile;
    p.Name.clear();
    for (int i = 0; i < 40; ++i) p.Name += "🎯";
    p.Color = "#aBcDeF"_color;
    p.OutlineColor = "#fEdCbA"_color;
    p.Dot.Color = "#abcdef"_color;
    p.Ring.Color = "#ABCDEe"_color;
    for (std::size_t i = 0; i < 4; ++i) p.Arms[i] = {true, 1.1 + static_cast<double>(i), 0.3, 0.7};
    p.Dot.Size = p.Ring.Size = 1.1;
    p.Dot.Width = p.Ring.Width = 0.3;
    p.Angle = -0.3;
    p.Outline = 0.3;
    p.Opacity = 99.9;
    p.AnchorX = p.AnchorY = 0.3;
    p.ImageSize = std::numeric_limits<std::int64_t>::min();
    ASSERT_TRUE(valid(p));
    const std::string code = codeOf(p);
    // 1 version + 2 + 160 name + 2 flags + 12 colours + 4 letter case + 21 × 9 numbers
    // + 10 picture size + 4 checksum = 384 bytes: 512 signs after "VLT-".
    EXPECT_EQ(code.size(), 516u);
    EXPECT_EQ(imported(code), p);
}

// Every text the import field may answer a damaged Veltrane code with.
std::set<std::string> damagedTexts() {
    return {
        refusal(kTextVeltraneShape, kFormatVeltrane),
        refusal(kTextVeltraneCut, kFormatVeltrane),
        refusal(kTextChecksum, kFormatVeltrane),
        std::string(kTextUnknownShape),
        std::string(kTextEmpty),
        // The first signs changed into another game's prefix.
        std::string(kTextCs2Shape),
        std::string(kTextValorantShape),
        std::string(kTextLegacyShape),
    };
}

TEST(VeltraneCode, EverySingleByteChangeIsRefusedInRussian) {
    const std::set<std::string> expected = damagedTexts();
    EXPECT_EQ(refusal(kTextChecksum, kFormatVeltrane), "Код Veltrane повреждён: не сходится контрольная сумма");
    std::set<std::string> seen;
    std::size_t tried = 0;
    for (const Preset& preset : builtins()) {
        const std::string code = codeOf(preset.Profile);
        for (std::size_t at = 0; at < code.size(); ++at) {
            for (int b = 0; b < 256; ++b) {
                if (static_cast<char>(b) == code[at]) continue;
                std::string damaged = code;
                damaged[at] = static_cast<char>(b);
                Result<Imported> got = importCode(damaged, 1080);
                ++tried;
                ASSERT_FALSE(got) << "position " << at << " byte " << b << " of " << code << " read as "
                                  << got.value.profile.Name;
                ASSERT_TRUE(expected.contains(got.error->text)) << got.error->text;
                seen.insert(got.error->text);
            }
        }
    }
    EXPECT_GT(tried, 29u * 255u * 40u);
    // The checks that matter were reached: the alphabet and the checksum.
    EXPECT_TRUE(seen.contains(refusal(kTextChecksum, kFormatVeltrane)));
    EXPECT_TRUE(seen.contains(refusal(kTextVeltraneShape, kFormatVeltrane)));
}

// A record whose checksum holds but whose content does not: what another version, or a
// faulty encoder, would write. Made here byte by byte with zlib's sum by the code's rule.
std::string signedCode(std::string record) {
    // CRC-32 of the record, most significant byte first, as the code carries it.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : record) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    for (int shift = 24; shift >= 0; shift -= 8) record += static_cast<char>(crc >> shift & 0xFF);
    return "VLT-" + base64url(record);
}

TEST(VeltraneCode, RefusalsNameWhatIsWrong) {
    const std::string good = codeOf(builtins()[0].Profile);
    const std::string bytes = *fromBase64url(std::string_view(good).substr(4));
    const std::string body = bytes.substr(0, bytes.size() - 4);
    EXPECT_EQ(signedCode(body), good) << "the test's own checksum is the code's";
    std::string newer = body;
    newer[0] = 2;
    std::string formless = body;
    const std::size_t forms = 2 + static_cast<std::size_t>(static_cast<unsigned char>(body[1])) + 1;
    formless[forms] = 0x05;  // ring form 5: there are five, 0 to 4
    const struct {
        std::string code;
        std::string text;
    } cases[] = {
        {"VLT-", "Код Veltrane обрезан: скопируйте его целиком"},
        {"VLT-AAAAAA", "Код Veltrane обрезан: скопируйте его целиком"},  // four bytes: a checksum alone
        {"VLT-Z",  // a length no text of whole bytes has
         "Код Veltrane повреждён или обрезан: после «VLT-» в нём только латинские буквы, цифры, «-» и «_», без пробелов"},
        {"VLT-" + base64url(bytes.substr(0, bytes.size() - 3)), "Код Veltrane повреждён: не сходится контрольная сумма"},
        {good.substr(0, 20) + " " + good.substr(20),
         "Код Veltrane повреждён или обрезан: после «VLT-» в нём только латинские буквы, цифры, «-» и «_», без пробелов"},
        {signedCode(newer), "Код Veltrane версии 2 сделан другой версией программы: эта читает коды версии 1. Обновите Veltrane"},
        {signedCode(formless), "Код Veltrane повреждён: записанный в нём профиль недопустим"},
        {signedCode(body + "x"), "Код Veltrane повреждён: записанный в нём профиль недопустим"},
        {signedCode(body.substr(0, body.size() - 1)), "Код Veltrane повреждён: записанный в нём профиль недопустим"},
    };
    for (const auto& c : cases) {
        Result<Imported> got = importCode(c.code, 1080);
        ASSERT_FALSE(got) << c.code;
        EXPECT_EQ(got.error->text, c.text) << c.code;
    }
}

// The record's layout byte by byte, as codes/veltrane_code.h describes it, signed by the
// test's own CRC-32: what another program writing these codes must write.
TEST(VeltraneCode, TheRecordIsTheDescribedLayout) {
    Profile p;
    p.Name = "A";
    p.Color = "#FFFFFF"_color;
    p.OutlineColor = "#15201b"_color;  // one lower-case letter: colour 1, digit 5
    p.Arms.fill(Arm{true, 7, 2, 3});
    p.Dot = {true, 1, 1, "#FFFFFF"_color};
    p.Ring = {false, 9, 1, "#FF0000"_color};
    p.Angle = -45;
    p.Outline = 0.5;
    p.Opacity = 100;
    p.Rounded = true;
    p.RingForm = RingForm::Square;
    ASSERT_TRUE(valid(p));
    const std::string record = {
        '\x01',                                  // version
        '\x01', 'A',                             // name
        '\x5F',                                  // four arms, dot, rounded ends
        '\x33',                                  // square ring, bar arms, arms alike, dot in the colour
        '\xFF', '\xFF', '\xFF', '\x15', '\x20', '\x1B', '\xFF', '\x00', '\x00',  // colour, outline, ring
        '\x80', '\x10',                          // letter case: bit 11
        '\x70', '\x20', '\x30',                  // arm: 4 × 7, 4 × 2, 4 × 3, zigzag, × 2
        '\x10', '\x10', '\x90', '\x01', '\x10',   // dot 1, 1; ring 9, 1
        '\xCE', '\x05',                          // angle −45: zigzag(−180) × 2 = 718
        '\x08', '\xC0', '\x0C', '\x00', '\x00',   // outline 0.5, opacity 100 (1600), anchors
        '\x00',                                  // picture size
    };
    EXPECT_EQ(codeOf(p), signedCode(record));
    EXPECT_EQ(imported(signedCode(record)), p);
}

TEST(VeltraneCode, AProfileOutsideItsRangesIsRefusedEvenWithAGoodChecksum) {
    Profile p = builtins()[0].Profile;
    p.Opacity = 0;  // below the 1 % every profile keeps
    ASSERT_FALSE(valid(p));
    Result<Imported> got = importCode(codeOf(p), 1080);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error->text, "Код Veltrane повреждён: записанный в нём профиль недопустим");
}

TEST(VeltraneCode, APictureProfileHasNoCode) {
    Profile p = builtins()[0].Profile;
    p.ImageID = std::string(64, 'a');
    p.ImageSize = 32;
    Result<std::string> code = encodeVeltrane(p);
    ASSERT_FALSE(code);
    EXPECT_EQ(code.error->text, "Прицел из картинки не помещается в код: картинку можно передать только файлом PNG");
}

}  // namespace
}  // namespace veltrane::codes
