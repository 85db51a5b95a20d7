// The preset table and the library's card document.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "images/png.h"
#include "library/library.h"
#include "model/json.h"
#include "model/presets.h"
#include "model/profile.h"
#include "render/render.h"

namespace veltrane {
namespace {

// Every value of every preset, written out apart from the code that builds them, so that a
// typo in either shows. Arms: "urdl" with "-" for an arm that is off (up, right, down, left).
struct Row {
    const char* category;
    const char* name;
    const char* color;
    const char* arms;
    double length, width, gap;
    const char* armForm;
    bool dotOn;
    double dotSize;
    bool squareDot;
    const char* dotColor;
    bool ringOn;
    double ringSize, ringWidth;
    const char* ringForm;
    double angle;
    double outline;
    int thumbnailWidth;
};

constexpr Row table[] = {
    {"Точки", "Простая точка", "#FFFFFF", "----", 7, 2, 3, "", true, 1, false, "#FFFFFF", false, 9, 1, "", 0, 0, 6},
    {"Точки", "Квадрат 2 × 2", "#FFFFFF", "----", 7, 2, 3, "", true, 1, true, "#FFFFFF", false, 9, 1, "", 0, 0, 8},
    {"Точки", "Квадрат 4 × 4", "#FFFFFF", "----", 7, 2, 3, "", true, 2, true, "#FFFFFF", false, 9, 1, "", 0, 0, 10},
    {"Точки", "Мята", "#55FFE4", "----", 7, 2, 3, "", true, 2, false, "#55FFE4", false, 9, 1, "", 0, 0, 8},
    {"Точки", "Розовая точка", "#FF9DBB", "----", 7, 2, 3, "", true, 2.5, false, "#FF9DBB", false, 9, 1, "", 0, 1, 12},
    {"Точки", "Лайм 6 × 6", "#ADFF52", "----", 7, 2, 3, "", true, 3, true, "#ADFF52", false, 9, 1, "", 0, 0, 14},
    {"Кресты", "Мини-крест", "#FFFFFF", "urdl", 2, 1.5, 0, "", false, 1, false, "#FFFFFF", false, 9, 1, "", 0, 0, 10},
    {"Кресты", "Классический крест", "#FFFFFF", "urdl", 9, 2, 3, "", false, 1, false, "#FFFFFF", false, 9, 1, "", 0, 0, 30},
    {"Кресты", "Тонкие линии", "#58CDFF", "urdl", 17, 1, 1, "", false, 1, false, "#58CDFF", false, 9, 1, "", 0, 0, 42},
    {"Кресты", "Крест с точкой", "#FFFFFF", "urdl", 8, 2.25, 4, "", true, 1, false, "#FFFFFF", false, 9, 1, "", 0, 0, 30},
    {"Кресты", "Контрастный крест", "#00EAC8", "urdl", 6, 2.5, 3, "", false, 1, false, "#00EAC8", false, 9, 1, "", 0, 1, 26},
    {"Кресты", "Диагональ", "#FFFFFF", "urdl", 6, 2, 3, "", true, 1, false, "#FFFFFF", false, 9, 1, "", 45, 0, 24},
    {"Т-образные", "Базовый Т", "#FFFFFF", "-rdl", 8, 2, 0, "", false, 1, false, "#FFFFFF", false, 9, 1, "", 0, 0, 22},
    {"Т-образные", "Т с точкой", "#FFFFFF", "-rdl", 7, 1.5, 4, "", true, 1, false, "#FFFFFF", false, 9, 1, "", 0, 0, 28},
    {"Т-образные", "Коралловый Т", "#46E4CE", "-rdl", 9, 2, 3.5, "", true, 1, false, "#FF6369", false, 9, 1, "", 0, 0.75, 32},
    {"Кольца", "Тонкое кольцо", "#FFFFFF", "----", 7, 2, 3, "", false, 1.25, false, "#FFFFFF", true, 8, 1, "", 0, 0, 22},
    {"Кольца", "Орбита с точкой", "#FFFFFF", "----", 7, 2, 3, "", true, 1.25, false, "#FFFFFF", true, 10, 1.5, "", 0, 0, 26},
    {"Кольца", "Бирюзовые сектора", "#41ECF3", "----", 7, 2, 3, "", true, 1.25, false, "#FF615E", true, 10, 2.5, "sectors", 0, 0, 28},
    {"Кольца", "Круг с метками", "#FFFFFF", "urdl", 5, 1.5, 9, "", false, 1, false, "#FFFFFF", true, 8, 1.5, "sectors", 0, 0, 34},
    {"Кольца", "Фиолетовый обод", "#AC6DFF", "----", 7, 2, 3, "", false, 1.25, false, "#AC6DFF", true, 7, 3, "", 0, 0, 22},
    {"Стрелки", "Шеврон", "#FFFFFF", "-rd-", 7, 1.5, 0, "", false, 1, false, "#FFFFFF", false, 9, 1, "", 45, 0, 20},
    {"Стрелки", "Широкий шеврон", "#FFFFFF", "-rd-", 11, 2.5, 0, "", false, 1, false, "#FFFFFF", false, 9, 1, "", 45, 0, 28},
    {"Стрелки", "Навстречу", "#FFFFFF", "-r-l", 5, 5, 4, "triangle", true, 1, false, "#FFFFFF", false, 9, 1, "", 0, 0, 24},
    {"Стрелки", "Четыре стрелки", "#55DFFF", "urdl", 7, 5, 4, "triangle", false, 1, false, "#55DFFF", false, 9, 1, "", 45, 0, 28},
    {"Стрелки", "Три клина", "#E489FF", "-rdl", 8, 5, 3, "triangle", false, 1, false, "#E489FF", false, 9, 1, "", 0, 0, 28},
    {"Скобки", "Дуги с точкой", "#FFFFFF", "----", 7, 2, 3, "", true, 1.25, false, "#FFFFFF", true, 11, 1.25, "pair", 0, 0, 28},
    {"Скобки", "Горизонтальные дуги", "#B2FCC7", "----", 7, 2, 3, "", true, 1.25, false, "#B2FCC7", true, 10, 2.5, "pair", 90, 0, 28},
    {"Скобки", "Четыре уголка", "#FFFFFF", "----", 7, 2, 3, "", true, 1.25, false, "#FFFFFF", true, 9, 1.5, "corners", 0, 0, 32},
    {"Скобки", "Ромб", "#A4EB64", "----", 7, 2, 3, "", true, 1.25, false, "#C986FF", true, 8, 1, "square", 45, 0, 30},
};

std::string decodeBase64(const std::string& text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        const std::size_t value = alphabet.find(c);
        if (value == std::string::npos) ADD_FAILURE() << "not Base64: " << c;
        bits = bits << 6 | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return out;
}

TEST(Presets, EveryValueOfEveryRow) {
    const std::vector<Preset> presets = builtins();
    ASSERT_EQ(presets.size(), std::size(table));
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const Row& row = table[i];
        const Profile& p = presets[i].Profile;
        SCOPED_TRACE(row.name);
        EXPECT_EQ(presets[i].Category, row.category);
        EXPECT_EQ(p.Name, row.name);
        EXPECT_EQ(p.Color, row.color);
        for (int t = 0; t < 4; ++t) {
            EXPECT_EQ(p.Arms[t].On, row.arms[t] != '-') << "arm " << t;
            EXPECT_EQ(p.Arms[t].Length, row.length) << "arm " << t;
            EXPECT_EQ(p.Arms[t].Width, row.width) << "arm " << t;
            EXPECT_EQ(p.Arms[t].Gap, row.gap) << "arm " << t;
        }
        EXPECT_EQ(formWord(p.ArmForm), row.armForm);
        EXPECT_EQ(p.Dot.On, row.dotOn);
        EXPECT_EQ(p.Dot.Size, row.dotSize);
        EXPECT_EQ(p.Dot.Width, 1);
        EXPECT_EQ(p.SquareDot, row.squareDot);
        EXPECT_EQ(p.Dot.Color, row.dotColor);
        EXPECT_EQ(p.Ring.On, row.ringOn);
        EXPECT_EQ(p.Ring.Size, row.ringSize);
        EXPECT_EQ(p.Ring.Width, row.ringWidth);
        EXPECT_EQ(p.Ring.Color, row.color);
        EXPECT_EQ(formWord(p.RingForm), row.ringForm);
        EXPECT_EQ(p.Angle, row.angle);
        EXPECT_EQ(p.Outline, row.outline);
        EXPECT_EQ(render(false, p).width, row.thumbnailWidth);
        // The fields every preset shares.
        EXPECT_EQ(p.OutlineColor, "#15201B");
        EXPECT_EQ(p.Opacity, 100);
        EXPECT_FALSE(p.Rounded);
        EXPECT_EQ(p.ImageID, "");
        EXPECT_EQ(p.ImageSize, 0);
        EXPECT_EQ(p.AnchorX, 0);
        EXPECT_EQ(p.AnchorY, 0);
        EXPECT_TRUE(valid(p)) << toJSON(p);
    }
}

TEST(Presets, FirstIsTheFactoryProfile) {
    const Profile first = builtins()[0].Profile;
    EXPECT_EQ(first, defaults().Profiles[0]);
    EXPECT_EQ(toJSON(first), toJSON(defaults().Profiles[0]));
}

TEST(Presets, FreshListOnEveryCall) {
    std::vector<Preset> changed = builtins();
    changed[0].Profile.Name = "x";
    EXPECT_EQ(builtins()[0].Profile.Name, "Простая точка");
}

TEST(Library, CardDocument) {
    const Result<std::string>& built = libraryJSON();
    ASSERT_TRUE(built.ok()) << built.error->text;
    const std::string& text = built.value;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), '[');
    EXPECT_EQ(text.back(), ']');
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.rfind("[{\"Category\":\"Точки\",\"Profile\":{\"Name\":\"Простая точка\",", 0), 0u);

    const auto cards = nlohmann::ordered_json::parse(text);
    const std::vector<Preset> presets = builtins();
    ASSERT_EQ(cards.size(), presets.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const auto& card = cards[i];
        std::vector<std::string> keys;
        for (const auto& item : card.items()) keys.push_back(item.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"Category", "Profile", "Thumbnail", "Width"}));
        EXPECT_EQ(card["Category"], table[i].category);
        EXPECT_EQ(card["Width"], table[i].thumbnailWidth);
        // The profile is written exactly as everywhere else.
        const std::string profileText = "\"Profile\":" + toJSON(presets[i].Profile) + ",\"Thumbnail\":";
        EXPECT_NE(text.find(profileText), std::string::npos) << table[i].name;

        const std::string thumbnail = card["Thumbnail"];
        const std::string prefix = "data:image/png;base64,";
        ASSERT_EQ(thumbnail.rfind(prefix, 0), 0u);
        const std::string encoded = thumbnail.substr(prefix.size());
        EXPECT_EQ(encoded.size() % 4, 0u);
        const Result<Image> png = decodePng(decodeBase64(encoded));
        ASSERT_TRUE(png.ok()) << png.error->text;
        EXPECT_EQ(png.value.width, table[i].thumbnailWidth);
        EXPECT_EQ(png.value.height, table[i].thumbnailWidth);
        EXPECT_EQ(png.value, render(false, presets[i].Profile)) << table[i].name;
    }
}

TEST(Library, SameBytesOnEveryCall) {
    const Result<std::string>& first = libraryJSON();
    const Result<std::string>& second = libraryJSON();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.value, buildLibraryJSON(builtins(), encodePng).value);
}

TEST(Library, EncoderFailureStopsTheBuild) {
    int calls = 0;
    const auto failThird = [&](const Image& image) -> Result<std::string> {
        if (++calls == 3) return Result<std::string>::fail("кодер отказал");
        return encodePng(image);
    };
    const Result<std::string> built = buildLibraryJSON(builtins(), failThird);
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.error->text, "кодер отказал");
    EXPECT_EQ(built.value, "");
    EXPECT_EQ(calls, 3);
}

// Callers released together before the first build.
template <class Call>
void together(int threads, Call call) {
    std::latch start(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            start.arrive_and_wait();
            call(t);
        });
    }
    for (std::thread& thread : pool) thread.join();
}

TEST(BuiltOnce, ConcurrentFirstCallsShareOneBuild) {
    std::atomic<int> builds = 0, renders = 0;
    BuiltOnce library([&] {
        ++builds;
        return buildLibraryJSON(builtins(), [&](const Image& image) {
            ++renders;
            return encodePng(image);
        });
    });
    constexpr int threads = 8;
    std::vector<const Result<std::string>*> seen(threads);
    together(threads, [&](int t) { seen[t] = &library.get(); });
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(renders, 29);
    for (const auto* result : seen) {
        EXPECT_EQ(result, seen[0]);
        EXPECT_TRUE(result->ok());
    }
    EXPECT_EQ(seen[0]->value, libraryJSON().value);
    library.get();
    EXPECT_EQ(builds, 1);
}

TEST(BuiltOnce, FailureIsRemembered) {
    std::atomic<int> builds = 0;
    BuiltOnce library([&] {
        ++builds;
        return buildLibraryJSON(builtins(), [](const Image&) { return Result<std::string>::fail("нет памяти"); });
    });
    constexpr int threads = 4;
    std::vector<std::string> errors(threads);
    together(threads, [&](int t) {
        const Result<std::string>& result = library.get();
        errors[t] = result.ok() ? "" : result.error->text;
    });
    for (const std::string& error : errors) EXPECT_EQ(error, "нет памяти");
    EXPECT_FALSE(library.get().ok());
    EXPECT_EQ(builds, 1);
}

// A build that throws (out of memory) is a failed build too, remembered like one.
TEST(BuiltOnce, ThrownFailureIsRemembered) {
    std::atomic<int> builds = 0;
    BuiltOnce library([&]() -> Result<std::string> {
        ++builds;
        throw std::bad_alloc();
    });
    constexpr int threads = 4;
    std::vector<int> failed(threads);
    together(threads, [&](int t) { failed[t] = library.get().ok() ? 0 : 1; });
    for (int f : failed) EXPECT_EQ(f, 1);
    EXPECT_FALSE(library.get().ok());
    EXPECT_FALSE(library.get().error->text.empty());
    EXPECT_EQ(builds, 1);
}

}  // namespace
}  // namespace veltrane
