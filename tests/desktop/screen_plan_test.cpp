// What both programs put on screen for a game rule and tell the editor about it.
#include <gtest/gtest.h>

#include "desktop/screen_plan.h"
#include "model/settings.h"

namespace veltrane {
namespace {

void addRule(App& app) {
    app.state = defaults();
    Profile second = app.state.Profiles[0];
    second.Name = "Для игры";
    app.state.Profiles = {app.state.Profiles[0], second};
    app.state.Active = 0;
    app.player.value.Rules = {{"game.exe", "Для игры", false}, {"broken.exe", "Для игры", true}};
}

TEST(RuleOnScreen, TheActiveProgramsRuleShowsItsProfileAndTheEditorIsTold) {
    struct Case {
        const char* name;
        bool looking;
        const char* program;
        std::optional<std::size_t> shown;
        std::int64_t screenProfile;
        const char* screenProgram;
    };
    const Case cases[] = {
        {"a rule's program", true, "game.exe", 1, 1, "game.exe"},
        {"the same name in other letters", true, "GAME.EXE", 1, 1, "GAME.EXE"},
        {"another program", true, "notepad.exe", std::nullopt, -1, ""},
        {"a broken rule shows nothing", true, "broken.exe", std::nullopt, -1, ""},
        {"rules not looked at", false, "game.exe", std::nullopt, -1, ""},
    };
    for (const Case& c : cases) {
        App app;
        addRule(app);
        app.player.screenProfile = 7;
        app.player.screenProgram = "left over";
        EXPECT_EQ(ruleOnScreen(app, c.looking, c.program), c.shown) << c.name;
        EXPECT_EQ(app.player.screenProfile, c.screenProfile) << c.name;
        EXPECT_EQ(app.player.screenProgram, c.screenProgram) << c.name;
    }
}

}  // namespace
}  // namespace veltrane
