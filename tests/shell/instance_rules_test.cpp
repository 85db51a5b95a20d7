// One copy per session whichever copy runs as administrator: every cell of first copy ×
// second start, elevated or not, with and without the logon start.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "shell/instance_rules.h"

namespace veltrane {
namespace {

TEST(InstanceRules, CreateMutexOutcome) {
    struct Case {
        const char* name;
        bool handle;
        unsigned long lastError;
        MutexOutcome outcome;
    };
    const std::vector<Case> cases = {
        {"made: the first copy", true, 0, MutexOutcome::First},
        {"opened: a copy of the same or a lower integrity runs", true, 183, MutexOutcome::Running},
        {"refused: an elevated copy's mutex, asked for by a copy that is not", false, 5, MutexOutcome::Running},
        {"any other failure", false, 6, MutexOutcome::Failed},
        {"a failure without an error", false, 0, MutexOutcome::Failed},
    };
    for (const Case& c : cases) EXPECT_EQ(mutexOutcome(c.handle, c.lastError), c.outcome) << c.name;
}

TEST(InstanceRules, EveryCellOfFirstCopyAndSecondStart) {
    struct Case {
        const char* name;
        bool self;
        std::optional<bool> running;
        bool autostarted;
        SecondStart start;
    };
    const std::vector<Case> cases = {
        {"plain over plain", false, false, false, SecondStart::HandOver},
        {"plain over elevated", false, true, false, SecondStart::HandOver},
        {"plain over a copy that cannot be asked", false, std::nullopt, false, SecondStart::HandOver},
        {"elevated over plain: takes its place", true, false, false, SecondStart::Replace},
        {"elevated over elevated", true, true, false, SecondStart::HandOver},
        {"elevated over a copy that cannot be asked", true, std::nullopt, false, SecondStart::HandOver},
        {"at logon, plain over plain", false, false, true, SecondStart::Quit},
        {"at logon, plain over elevated", false, true, true, SecondStart::Quit},
        {"at logon, elevated over plain: the task wins over the Run value", true, false, true, SecondStart::Replace},
        {"at logon, elevated over elevated", true, true, true, SecondStart::Quit},
        {"at logon, elevated over a copy that cannot be asked", true, std::nullopt, true, SecondStart::Quit},
    };
    for (const Case& c : cases) EXPECT_EQ(secondStart(c.self, c.running, c.autostarted), c.start) << c.name;
}

TEST(InstanceRules, PostMessageOutcome) {
    EXPECT_EQ(postOutcome(true, 0), PostOutcome::Delivered);
    EXPECT_EQ(postOutcome(true, 5), PostOutcome::Delivered);  // a stale error beside a success
    EXPECT_EQ(postOutcome(false, 5), PostOutcome::Refused);   // UIPI kept the message from it
    EXPECT_EQ(postOutcome(false, 1400), PostOutcome::Failed);  // ERROR_INVALID_WINDOW_HANDLE: it just ended
}

}  // namespace
}  // namespace veltrane
