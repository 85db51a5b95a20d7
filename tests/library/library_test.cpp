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

struct Row {
    const char* category;
    const char* name;
    int thumbnailWidth;
};

constexpr Row table[] = {
    {"Точки", "Простая точка", 6},
    {"Точки", "Квадрат 2 × 2", 8},
    {"Точки", "Квадрат 4 × 4", 10},
    {"Точки", "Мята", 8},
    {"Точки", "Розовая точка", 12},
    {"Точки", "Лайм 6 × 6", 14},
    {"Кресты", "Мини-крест", 10},
    {"Кресты", "Классический крест", 30},
    {"Кресты", "Тонкие линии", 42},
    {"Кресты", "Крест с точкой", 30},
    {"Кресты", "Контрастный крест", 26},
    {"Кресты", "Диагональ", 24},
    {"Т-образные", "Базовый Т", 22},
    {"Т-образные", "Т с точкой", 28},
    {"Т-образные", "Коралловый Т", 32},
    {"Кольца", "Тонкое кольцо", 22},
    {"Кольца", "Орбита с точкой", 26},
    {"Кольца", "Бирюзовые сектора", 28},
    {"Кольца", "Круг с метками", 34},
    {"Кольца", "Фиолетовый обод", 22},
    {"Стрелки", "Шеврон", 20},
    {"Стрелки", "Широкий шеврон", 28},
    {"Стрелки", "Навстречу", 24},
    {"Стрелки", "Четыре стрелки", 28},
    {"Стрелки", "Три клина", 28},
    {"Скобки", "Дуги с точкой", 28},
    {"Скобки", "Горизонтальные дуги", 28},
    {"Скобки", "Четыре уголка", 32},
    {"Скобки", "Ромб", 30},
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

TEST(Presets, TableOrderAndValidity) {
    const std::vector<Preset> presets = builtins();
    ASSERT_EQ(presets.size(), std::size(table));
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const Preset& preset = presets[i];
        EXPECT_EQ(preset.Category, table[i].category) << i;
        EXPECT_EQ(preset.Profile.Name, table[i].name) << i;
        EXPECT_TRUE(valid(preset.Profile)) << toJSON(preset.Profile);
        EXPECT_EQ(render(false, preset.Profile).width, table[i].thumbnailWidth) << table[i].name;
        // The fields every preset shares.
        const Profile& p = preset.Profile;
        EXPECT_EQ(p.OutlineColor, "#15201B");
        EXPECT_EQ(p.Opacity, 100);
        EXPECT_FALSE(p.Rounded);
        EXPECT_EQ(p.Dot.Width, 1);
        EXPECT_EQ(p.Ring.Color, p.Color);
        EXPECT_EQ(p.ImageID, "");
        EXPECT_EQ(p.ImageSize, 0);
        EXPECT_EQ(p.AnchorX, 0);
        EXPECT_EQ(p.AnchorY, 0);
        for (const Arm& a : p.Arms) {
            EXPECT_EQ(a.Length, p.Arms[0].Length);
            EXPECT_EQ(a.Width, p.Arms[0].Width);
            EXPECT_EQ(a.Gap, p.Arms[0].Gap);
        }
    }
}

TEST(Presets, RowsThatNameTheirOwnFields) {
    const std::vector<Preset> presets = builtins();
    const auto find = [&](const std::string& name) -> const Profile& {
        for (const Preset& preset : presets)
            if (preset.Profile.Name == name) return preset.Profile;
        throw std::runtime_error("no preset " + name);
    };
    const Profile& coral = find("Коралловый Т");
    EXPECT_EQ(coral.Dot.Color, "#FF6369");
    EXPECT_EQ(coral.Outline, 0.75);
    EXPECT_FALSE(coral.Arms[0].On);
    EXPECT_TRUE(coral.Arms[1].On && coral.Arms[2].On && coral.Arms[3].On);
    const Profile& chevron = find("Шеврон");
    EXPECT_TRUE(!chevron.Arms[0].On && chevron.Arms[1].On && chevron.Arms[2].On && !chevron.Arms[3].On);
    EXPECT_EQ(chevron.Angle, 45);
    const Profile& toward = find("Навстречу");
    EXPECT_TRUE(!toward.Arms[0].On && toward.Arms[1].On && !toward.Arms[2].On && toward.Arms[3].On);
    EXPECT_EQ(toward.ArmForm, "triangle");
    const Profile& rhomb = find("Ромб");
    EXPECT_EQ(rhomb.RingForm, "square");
    EXPECT_EQ(rhomb.Dot.Color, "#C986FF");
    EXPECT_EQ(rhomb.Ring.Color, "#A4EB64");
    EXPECT_TRUE(find("Лайм 6 × 6").SquareDot);
    EXPECT_EQ(find("Мята").Dot.Color, "#55FFE4");
    EXPECT_EQ(find("Фиолетовый обод").Ring.Width, 3);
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
