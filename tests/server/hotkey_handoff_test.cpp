// A hotkey move handed from a service thread to a stand-in window thread: answered, not
// taken up in time (and then never made), not woken, and a move that throws.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "server/api.h"
#include "server/hotkey_handoff.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;

constexpr Hotkey kK{kModCtrl | kModAlt, 'K'};
constexpr Hotkey kF9{kModCtrl | kModAlt, 0x78};

TEST(HotkeyHandoff, TheWindowThreadMakesTheMoveAndTheCallerGetsItsOutcome) {
    HotkeyHandoff handoff;
    std::thread window;
    HotkeySlots asked;
    auto outcome = handoff.call({kK, kF9}, [&] {
        window = std::thread([&] {
            handoff.serve([&](const HotkeySlots& wanted) {
                asked = wanted;
                return HotkeyMove{{std::nullopt, kF9}, {kK}};
            });
        });
        return true;
    }, 5s);
    window.join();
    ASSERT_TRUE(outcome) << outcome.error->text;
    EXPECT_EQ(asked, (HotkeySlots{kK, kF9}));
    EXPECT_EQ(outcome.value.held, (HotkeySlots{std::nullopt, kF9}));
    EXPECT_EQ(outcome.value.refused, std::vector<Hotkey>{kK});
}

TEST(HotkeyHandoff, AMoveNotTakenUpIsWithdrawn) {
    struct Case {
        const char* name;
        bool woken;
    };
    for (const Case c : {Case{"woken, no answer", true}, Case{"could not wake", false}}) {
        HotkeyHandoff handoff;
        const auto start = std::chrono::steady_clock::now();
        auto outcome = handoff.call({kK, kF9}, [&] { return c.woken; }, 50ms);
        const auto waited = std::chrono::steady_clock::now() - start;
        ASSERT_FALSE(outcome) << c.name;
        EXPECT_EQ(outcome.error->text, "Горячие клавиши не изменены: программа не ответила. Повторите действие.");
        if (c.woken) EXPECT_GE(waited, 50ms) << c.name;
        bool moved = false;
        handoff.serve([&](const HotkeySlots&) {
            moved = true;
            return HotkeyMove{};
        });
        EXPECT_FALSE(moved) << c.name << ": a withdrawn move was made later";
    }
}

TEST(HotkeyHandoff, AMoveThatThrowsStillAnswersTheCaller) {
    HotkeyHandoff handoff;
    std::thread window;
    bool rethrown = false;
    auto outcome = handoff.call({kK, kF9}, [&] {
        window = std::thread([&] {
            try {
                handoff.serve([](const HotkeySlots&) -> HotkeyMove { throw std::runtime_error("fault"); });
            } catch (const std::runtime_error&) {
                rethrown = true;
            }
        });
        return true;
    }, 5s);
    window.join();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error->text, kTextInternal);
    EXPECT_TRUE(rethrown);
}

}  // namespace
}  // namespace veltrane
