// Two editors renaming profiles and two editors changing game rules at once, for eight
// seconds, each retrying after a stale write as the editor does: at the end every rule still
// names the profile it was made for, none was lost or marked broken, and each writer's own
// rule is there exactly when its last accepted write put it there.
//
// Every rename raises the settings' revision too, so on a loaded machine the renamers can
// keep the rule writers stale for the whole eight seconds (seen under Wine: no rule write
// accepted). A kind of writer with fewer than kEnough accepted writes goes on after the eight
// seconds, while the other kind, which has its share, stops; a minute is the bound.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "model/json.h"
#include "model/settings_file.h"
#include "server_fixture.h"

namespace veltrane::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEnough = 11;

// Whether a writer goes on: during the race, and after it until its kind has its share.
struct Span {
    Clock::time_point end;
    Clock::time_point bound;
    bool goesOn(const std::atomic<int>& accepted) const {
        const auto now = Clock::now();
        return now < end || (accepted < kEnough && now < bound);
    }
};

struct Read {
    State state;
    Settings settings;
    std::int64_t stateRevision = 0;
    std::int64_t settingsRevision = 0;
};

std::optional<StateWrite> readState(ServiceFixture& service) {
    auto reply = service.api("GET", "/api/state");
    if (!reply || reply->status != 200) return std::nullopt;
    auto parsed = parseStateWrite(reply->body);
    if (!parsed) return std::nullopt;
    return std::move(parsed.value);
}

std::optional<SettingsWrite> readSettings(ServiceFixture& service) {
    auto reply = service.api("GET", "/api/settings");
    if (!reply || reply->status != 200) return std::nullopt;
    auto parsed = parseSettingsWrite(reply->body);
    if (!parsed) return std::nullopt;
    return std::move(parsed.value);
}

// Flips the name of profile `index` between its own and that name with a suffix.
void renamer(ServiceFixture& service, std::size_t index, const std::string& suffix, Span span,
             std::atomic<int>& accepted, std::atomic<int>& failures) {
    while (span.goesOn(accepted)) {
        auto read = readState(service);
        if (!read) {
            ++failures;
            continue;
        }
        State next = read->state;
        std::string& name = next.Profiles[index].Name;
        const std::string from = name;
        name = name.ends_with(suffix) ? name.substr(0, name.size() - suffix.size()) : name + suffix;
        std::string body = "{\"State\":" + toJSON(next) + ",\"Revision\":" + std::to_string(read->revision) +
                           ",\"Renames\":[{\"From\":";
        writeJSON(body, std::string_view(from));
        body += ",\"To\":";
        writeJSON(body, std::string_view(name));
        body += "}]}";
        auto reply = service.api("PUT", "/api/state", body);
        if (!reply || (reply->status != 200 && reply->status != 409)) ++failures;
        else if (reply->status == 200) ++accepted;
    }
}

// Adds or removes its own rule for `program`, naming profile 0, which nobody renames.
void ruleWriter(ServiceFixture& service, const std::string& program, Span span, std::atomic<bool>& has,
                std::atomic<int>& accepted, std::atomic<int>& failures) {
    while (span.goesOn(accepted)) {
        auto read = readSettings(service);
        if (!read) {
            ++failures;
            continue;
        }
        Settings next = read->settings;
        auto own = std::find_if(next.Rules.begin(), next.Rules.end(), [&](const GameRule& r) { return r.Program == program; });
        const bool adding = own == next.Rules.end();
        if (adding) next.Rules.push_back({program, "Простая точка"});
        else next.Rules.erase(own);
        auto reply = service.api("PUT", "/api/settings",
                                 "{\"Settings\":" + settingsJSON(next) + ",\"Revision\":" +
                                     std::to_string(read->revision) + "}");
        if (!reply || (reply->status != 200 && reply->status != 409)) ++failures;
        else if (reply->status == 200) {
            has = adding;
            ++accepted;
        }
    }
}

TEST(RenameRace, NoRuleLostMovedOrRevived) {
    ServiceFixture service;
    service.app.player.path = service.dir.path() / "Veltrane" / "settings.json";
    Settings start;
    start.Rules = {{"v.exe", "Вектор"}, {"o.exe", "Орбита"}, {"dead.exe", "Удалённый"}};
    ASSERT_EQ(service.api("PUT", "/api/settings", "{\"Settings\":" + settingsJSON(start) + ",\"Revision\":0}")->status,
              200);

    const auto now = Clock::now();
    const Span span{now + std::chrono::seconds(8), now + std::chrono::seconds(60)};
    std::atomic<int> renames{0}, ruleWrites{0}, failures{0};
    std::atomic<bool> hasA{false}, hasB{false};
    std::thread threads[] = {
        std::thread(renamer, std::ref(service), 1, " 2", span, std::ref(renames), std::ref(failures)),
        std::thread(renamer, std::ref(service), 2, " 3", span, std::ref(renames), std::ref(failures)),
        std::thread(ruleWriter, std::ref(service), "a.exe", span, std::ref(hasA), std::ref(ruleWrites), std::ref(failures)),
        std::thread(ruleWriter, std::ref(service), "b.exe", span, std::ref(hasB), std::ref(ruleWrites), std::ref(failures)),
    };
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_GE(renames, kEnough);
    EXPECT_GE(ruleWrites, kEnough);

    auto state = readState(service);
    auto settings = readSettings(service);
    ASSERT_TRUE(state && settings);
    std::vector<GameRule> expected = {{"v.exe", state->state.Profiles[1].Name},
                                      {"o.exe", state->state.Profiles[2].Name},
                                      {"dead.exe", "Удалённый"}};
    std::vector<GameRule> rules = settings->settings.Rules;
    std::vector<GameRule> others;
    for (const GameRule& r : rules) {
        if (r.Program == "a.exe" || r.Program == "b.exe") others.push_back(r);
    }
    std::erase_if(rules, [](const GameRule& r) { return r.Program == "a.exe" || r.Program == "b.exe"; });
    EXPECT_EQ(rules, expected);
    const std::size_t ownRules = (hasA ? 1 : 0) + (hasB ? 1 : 0);
    EXPECT_EQ(others.size(), ownRules);
    for (const GameRule& r : others) EXPECT_EQ(r.Profile, "Простая точка");
    EXPECT_EQ(slurp(service.app.player.path), settingsJSON(settings->settings) + "\n");
}

}  // namespace
}  // namespace veltrane::testing
