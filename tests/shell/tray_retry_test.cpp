// The tray icon's tries while the shell starts: the waits, their end, and a fresh start.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "shell/tray_retry.h"

namespace veltrane {
namespace {

std::vector<std::optional<long long>> waits(TrayRetry& retry, int failures) {
    std::vector<std::optional<long long>> out;
    for (int i = 0; i < failures; ++i) {
        const auto wait = retry.failed();
        out.push_back(wait ? std::optional<long long>(wait->count()) : std::nullopt);
    }
    return out;
}

TEST(TrayRetry, WaitsDoubleUpToAMinuteAndEndAfterTenTries) {
    TrayRetry retry;
    const std::vector<std::optional<long long>> expected = {
        1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000, 60000, std::nullopt, std::nullopt};
    EXPECT_EQ(waits(retry, 12), expected);
}

TEST(TrayRetry, ASuccessEndsTheTriesAndALaterFailureStartsThemAfresh) {
    struct Case {
        const char* name;
        int failuresBefore;
        std::vector<std::optional<long long>> after;  // the waits of three failures after a success
    };
    const std::vector<Case> cases = {
        {"added at once", 0, {1000, 2000, 4000}},
        {"added at the third try", 3, {1000, 2000, 4000}},
        {"added by TaskbarCreated after the tries ran out", 11, {1000, 2000, 4000}},
    };
    for (const Case& c : cases) {
        TrayRetry retry;
        static_cast<void>(waits(retry, c.failuresBefore));
        retry.succeeded();
        EXPECT_EQ(waits(retry, 3), c.after) << c.name;
    }
}

}  // namespace
}  // namespace veltrane
