// The fast renderer against the plain one: the same bytes for every profile tried.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "model/json.h"
#include "model/presets.h"
#include "model/profile.h"
#include "reference_render.h"
#include "render/render.h"

namespace veltrane {
namespace {

// Empty when equal, else where and how the two images first differ.
std::string difference(const Image& fast, const Image& plain) {
    if (fast.width != plain.width || fast.height != plain.height) {
        return "size " + std::to_string(fast.width) + " vs " + std::to_string(plain.width);
    }
    for (std::size_t i = 0; i < fast.pixels.size(); ++i) {
        if (fast.pixels[i] != plain.pixels[i]) {
            const std::size_t pixel = i / 4;
            return "pixel " + std::to_string(pixel % fast.width) + ", " + std::to_string(pixel / fast.width) +
                   " channel " + std::to_string(i % 4) + ": " + std::to_string(fast.pixels[i]) + " vs " +
                   std::to_string(plain.pixels[i]);
        }
    }
    return {};
}

void expectSame(bool highlight, const Profile& p) {
    const std::string diff = difference(render(highlight, p), reference::render(highlight, p));
    EXPECT_EQ(diff, "") << "highlight " << highlight << " profile " << toJSON(p);
}

TEST(RenderMatchesReference, FactoryProfiles) {
    for (const Profile& p : defaults().Profiles) {
        expectSame(false, p);
        expectSame(true, p);
    }
}

TEST(RenderMatchesReference, Presets) {
    for (const Preset& preset : builtins()) {
        expectSame(false, preset.Profile);
        expectSame(true, preset.Profile);
    }
}

TEST(RenderMatchesReference, LargestCanvas) {
    Profile p = baseProfile();
    for (Arm& a : p.Arms) a = Arm{true, 80, 20, 64};
    p.Outline = 6;
    p.Ring.On = true;
    p.Angle = 30;
    expectSame(false, p);
    p.Rounded = true;
    p.RingForm = RingForm::Corners;
    expectSame(true, p);
}

// Random valid profiles. Values are drawn on the 1/8-pixel grid half of the time so that
// samples land exactly on edges, and mostly from small ranges to keep the plain renderer quick.
class ProfileSource {
public:
    explicit ProfileSource(std::uint64_t seed) : rng_(seed) {}

    Profile next() {
        Profile p = baseProfile();
        p.Color = colour();
        p.OutlineColor = colour();
        for (Arm& a : p.Arms) {
            a.On = chance(0.5);
            a.Length = length(0.25, chance(0.97) ? 16 : 80);
            a.Width = length(0.25, chance(0.9) ? 8 : 20);
            a.Gap = length(0, chance(0.97) ? 10 : 64);
        }
        p.Dot = layer(chance(0.5), chance(0.95) ? 6 : 64);
        p.Ring = layer(chance(0.5), chance(0.95) ? 20 : 64);
        p.Angle = angle();
        p.Outline = chance(0.4) ? 0 : length(0, 6);
        p.Opacity = chance(0.5) ? 100 : length(1, 100);
        p.Rounded = chance(0.5);
        p.SquareDot = chance(0.5);
        static constexpr std::array<RingForm, 5> ringForms{RingForm::Full, RingForm::Pair, RingForm::Sectors,
                                                           RingForm::Square, RingForm::Corners};
        p.RingForm = ringForms[pick(ringForms.size())];
        p.ArmForm = chance(0.3) ? ArmForm::Triangle : ArmForm::Bar;
        return p;
    }

    bool chance(double probability) { return std::bernoulli_distribution(probability)(rng_); }

private:
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

    double length(double low, double high) {
        if (chance(0.5)) {
            const auto steps = static_cast<int>((high - low) * 8);
            return low + std::uniform_int_distribution<int>(0, steps)(rng_) / 8.0;
        }
        return std::uniform_real_distribution<double>(low, high)(rng_);
    }

    double angle() {
        static constexpr std::array<double, 9> special{0, 90, -90, 45, -45, 180, -180, 30, 135};
        if (chance(0.4)) return special[pick(special.size())];
        return std::uniform_real_distribution<double>(-180, 180)(rng_);
    }

    Layer layer(bool on, double maxSize) {
        return Layer{on, length(0.25, maxSize), length(0.25, chance(0.8) ? 6 : 20), colour()};
    }

    Color colour() {
        static constexpr char digits[] = "0123456789abcdefABCDEF";
        std::string text = "#";
        for (int i = 0; i < 6; ++i) text += digits[pick(sizeof digits - 1)];
        return Color::of(text).value();
    }

    std::mt19937_64 rng_;
};

// The 3000 cases come from one seeded sequence; each quarter is a test of its own, so that a
// sharded run (the sanitizer build, where the reference renderer is slow) checks them on
// several cores. Every quarter draws the whole sequence and renders only its own cases.
constexpr int kRandomCases = 3000;
constexpr int kQuarters = 4;

class RandomProfiles : public ::testing::TestWithParam<int> {};

TEST_P(RandomProfiles, RenderMatchesReference) {
    const int first = GetParam() * kRandomCases / kQuarters;
    const int last = (GetParam() + 1) * kRandomCases / kQuarters;
    ProfileSource source(20240611);
    for (int i = 0; i < last; ++i) {
        const Profile p = source.next();
        ASSERT_TRUE(valid(p)) << toJSON(p);
        const bool highlight = source.chance(0.08);
        if (i < first) continue;
        const std::string diff = difference(render(highlight, p), reference::render(highlight, p));
        ASSERT_EQ(diff, "") << "case " << i << " highlight " << highlight << " profile " << toJSON(p);
    }
}

INSTANTIATE_TEST_SUITE_P(Quarters, RandomProfiles, ::testing::Range(0, kQuarters));

}  // namespace
}  // namespace veltrane
