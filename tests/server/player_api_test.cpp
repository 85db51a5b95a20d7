// The routes of the player's settings over a real socket: the revision rule, the file, the
// access check, the Run value and the program list through a stand-in host, and rules that
// follow the profile renames a state write states.
#include <gtest/gtest.h>

#include "model/json.h"
#include "model/settings_file.h"
#include "server/hotkey_handoff.h"
#include "server/player_api.h"
#include "server_fixture.h"
#include "testing/fake_hotkeys.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace veltrane::testing {
namespace {

constexpr std::string_view kDefaultSettingsJSON =
    R"({"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"","AimButton":"right","Rules":[]})";

std::string settingsWrite(const Settings& settings, std::int64_t revision) {
    return "{\"Settings\":" + settingsJSON(settings) + ",\"Revision\":" + std::to_string(revision) + "}";
}

// The Run value stand-in is read and written on the service's threads and checked by the
// test, so it keeps its own lock.
struct PlayerService : ServiceFixture {
    PlayerService() {
        app.player.path = dir.path() / "Veltrane" / "settings.json";
        app.player.host.readAutostart = [this] {
            std::lock_guard guard(lock);
            return AutostartStatus{true, (runValue && !disabled) || logonTask, other, disabled, true, logonTask};
        };
        app.player.host.writeAutostart = [this](bool on) -> Status {
            std::lock_guard guard(lock);
            if (failWrite) return Error{"Отказано в доступе."};
            runValue = on;
            if (!on) logonTask = false;
            other.clear();
            disabled = false;
            return std::nullopt;
        };
        app.player.host.writeElevatedAutostart = [this](bool elevated) -> Status {
            std::lock_guard guard(lock);
            if (failWrite) return Error{"Windows не получил разрешения администратора (запрос отклонён)."};
            runValue = !elevated;
            logonTask = elevated;
            other.clear();
            disabled = false;
            return std::nullopt;
        };
        app.player.host.programs = [] { return std::vector<std::string>{"a.exe", "Игра \"2\".exe"}; };
        hotkeys.ours = {kDefaultToggle, kDefaultBeacon};
        app.player.host.moveHotkeys = [this](const HotkeySlots& wanted) {
            if (duringMove) duringMove();
            std::lock_guard guard(lock);
            const HotkeySlots held = hotkeys.ours;
            return Result<HotkeyMove>{moveHotkeys(hotkeys, held, wanted), {}};
        };
    }
    void takenElsewhere(const char* combination) {
        std::lock_guard guard(lock);
        hotkeys.others.push_back(*parseHotkey(combination));
    }
    HotkeySlots held() {
        std::lock_guard guard(lock);
        return hotkeys.ours;
    }
    bool running() {
        std::lock_guard guard(lock);
        return runValue;
    }
    void disableInTaskManager() {
        std::lock_guard guard(lock);
        runValue = disabled = true;
    }
    void failWrites() {
        std::lock_guard guard(lock);
        failWrite = true;
    }
    std::mutex lock;
    bool runValue = false;
    bool logonTask = false;
    bool failWrite = false;
    bool disabled = false;
    std::string other = "D:\\old\\Veltrane.exe";
    FakeHotkeys hotkeys;              // held by the window thread's stand-in from the start
    std::function<void()> duringMove;  // runs as the move starts, without the service's locks
};

TEST(ApiSettings, ReadShowsSettingsRevisionScreenAndRunValue) {
    PlayerService service;
    {
        std::lock_guard lock(service.app.mu);
        service.app.player.screenProfile = 2;
        service.app.player.screenProgram = "game.exe";
        service.app.player.hotkeys = {"Ctrl+Alt+F8", ""};
    }
    auto reply = service.api("GET", "/api/settings");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(*reply->header("Cache-Control"), "no-store");
    EXPECT_EQ(reply->body, "{\"Settings\":" + std::string(kDefaultSettingsJSON) +
                               ",\"Revision\":0,\"Screen\":{\"Profile\":2,\"Program\":\"game.exe\"},"
                               "\"Hotkeys\":{\"Toggle\":\"Ctrl+Alt+F8\",\"Beacon\":\"\"},"
                               "\"Autostart\":{\"Available\":true,\"On\":false,\"Other\":\"D:\\\\old\\\\Veltrane.exe\","
                               "\"Disabled\":false,\"ElevatedAvailable\":true,\"Elevated\":false},\"GameBar\":true,\"System\":\"Windows\",\"AimWarning\":\"\"}\n");
}

TEST(ApiSettings, WriteFollowsTheRevisionRuleAndSaves) {
    PlayerService service;
    Settings next;
    hotkeyText(next, Action::Toggle) = "Ctrl+Shift+K";
    next.Rules = {{"game.exe", "Вектор"}};
    auto first = service.api("PUT", "/api/settings", settingsWrite(next, 0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->body,
              "{\"Revision\":1,\"Hotkeys\":{\"Toggle\":\"Ctrl+Shift+K\",\"Beacon\":\"Ctrl+Alt+F9\"},\"Warning\":\"\"}\n");
    const std::string written =
        R"({"Version":1,"Toggle":"Ctrl+Shift+K","Beacon":"Ctrl+Alt+F9","Aim":"","AimButton":"right",)"
        R"("Rules":[{"Program":"game.exe","Profile":"Вектор"}]})"
        "\n";
    EXPECT_EQ(slurp(service.app.player.path), written);
    EXPECT_EQ(service.sentAtLeast(1), std::vector<std::string>{"settings"});

    auto stale = service.api("PUT", "/api/settings", settingsWrite(Settings{}, 0));
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, 409);
    EXPECT_EQ(stale->body, "Настройки уже изменились. Обновите редактор.\n");
    EXPECT_EQ(slurp(service.app.player.path), written);

    // The state's revision is a counter of its own.
    auto state = service.api("GET", "/api/state");
    EXPECT_NE(state->body.find("\"Revision\":0"), std::string::npos);
}

TEST(ApiSettings, RefusedWritesChangeNothing) {
    PlayerService service;
    Settings sameKeys;
    hotkeyText(sameKeys, Action::Beacon) = hotkeyText(sameKeys, Action::Toggle);
    Settings noModifier;
    hotkeyText(noModifier, Action::Toggle) = "F8";
    for (const std::string& body : {settingsWrite(sameKeys, 0), settingsWrite(noModifier, 0),
                                    std::string(R"({"Revision":0})"), std::string("{"),
                                    "{\"Settings\":" + settingsJSON(Settings{}) + ",\"Revision\":0" +
                                        std::string(300000, ' ') + "}"}) {
        auto reply = service.api("PUT", "/api/settings", body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400) << body.substr(0, 80);
        EXPECT_EQ(reply->body, "Проверьте настройки\n");
    }
    EXPECT_FALSE(std::filesystem::exists(service.app.player.path));
    EXPECT_TRUE(service.sent().empty());
    EXPECT_NE(service.api("GET", "/api/settings")->body.find("},\"Revision\":0,"), std::string::npos);
}

TEST(ApiSettings, FailedSaveKeepsMemoryAndRevision) {
    PlayerService service;
    std::filesystem::create_directories(service.app.player.path / "inside");  // a folder in the way
    Settings next;
    next.Aim = "hide";
    auto reply = service.api("PUT", "/api/settings", settingsWrite(next, 0));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_EQ(reply->body.rfind("Не удалось сохранить: ", 0), 0u) << reply->body;
    std::lock_guard lock(service.app.mu);
    EXPECT_EQ(service.app.player.value, Settings{});
    EXPECT_EQ(service.app.player.revision, 0);
}

TEST(ApiSettings, SuccessfulWriteClearsTheFileAndHotkeyWarnings) {
    PlayerService service;
    {
        std::lock_guard lock(service.app.mu);
        service.app.player.fileWarning = "Файл настроек X повреждён.";
        service.app.player.hotkeyWarning = "Ctrl+Shift+K занята. Используйте кнопку редактора.";
        service.app.notices = {{"tray", ""}};
    }
    EXPECT_NE(service.api("GET", "/api/state")->body.find(
                  "\"Warning\":\"Ctrl+Shift+K занята. Используйте кнопку редактора. Файл настроек X повреждён. tray\""),
              std::string::npos);
    EXPECT_NE(service.api("GET", "/api/state")->body.find(
                  R"("Warnings":[{"Text":"Ctrl+Shift+K занята. Используйте кнопку редактора.","Place":"settings"},)"
                  R"({"Text":"Файл настроек X повреждён.","Place":"settings"},{"Text":"tray","Place":""}])"),
              std::string::npos);
    {
        // Two refused combinations are two lines of the block, and one line of the older field.
        std::lock_guard lock(service.app.mu);
        service.app.player.hotkeyWarning = "Ctrl+Shift+K занята. Используйте кнопку редактора.\nCtrl+Shift+J занята. Используйте кнопку редактора.";
    }
    const std::string two = service.api("GET", "/api/state")->body;
    EXPECT_NE(two.find(R"("Warning":"Ctrl+Shift+K занята. Используйте кнопку редактора. Ctrl+Shift+J занята. Используйте кнопку редактора. )"),
              std::string::npos) << two;
    EXPECT_NE(two.find(R"("Warnings":[{"Text":"Ctrl+Shift+K занята. Используйте кнопку редактора.","Place":"settings"},)"
                       R"({"Text":"Ctrl+Shift+J занята. Используйте кнопку редактора.","Place":"settings"},)"),
              std::string::npos) << two;
    ASSERT_EQ(service.api("PUT", "/api/settings", settingsWrite(Settings{}, 0))->status, 200);
    EXPECT_NE(service.api("GET", "/api/state")->body.find("\"Warning\":\"tray\""), std::string::npos);
}

TEST(ApiSettings, AimingThatCannotSeeTheButtonIsToldOnTheCardAndOnceOnTheWarningLine) {
    PlayerService service;
    const std::string text =
        "Игра запущена от имени администратора: Велтрейн не видит кнопку прицеливания. "
        "Запустите Велтрейн от имени администратора (правая кнопка мыши по ярлыку › «Запуск от имени администратора»): "
        "он займёт место этой копии. Чтобы так было при каждом входе в Windows, включите «С правами администратора» "
        "в карточке «Запуск» на странице «Настройки».";
    {
        std::lock_guard lock(service.app.mu);
        service.app.player.aimBlocked = true;
        service.app.player.hotkeyWarning = "Ctrl+Shift+K занята. Используйте кнопку редактора.";
        service.app.notices = {{"tray", ""}};
    }
    const std::string settings = service.api("GET", "/api/settings")->body;
    EXPECT_NE(settings.find(",\"AimWarning\":\"" + text + "\"}\n"), std::string::npos) << settings;
    const std::string state = service.api("GET", "/api/state")->body;
    const std::string line = "\"Warning\":\"Ctrl+Shift+K занята. Используйте кнопку редактора. " + text + " tray\"";
    EXPECT_NE(state.find(line), std::string::npos) << state;
    // Once in the older field and once in the list.
    EXPECT_EQ(state.find(text, state.find(text) + 1), state.rfind(text));
    EXPECT_NE(state.find(R"({"Text":")" + text + R"(","Place":"settings"})"), std::string::npos) << state;
    {
        std::lock_guard lock(service.app.mu);
        service.app.player.aimBlocked = false;
        service.app.player.hotkeyWarning.clear();
    }
    EXPECT_NE(service.api("GET", "/api/settings")->body.find(",\"AimWarning\":\"\"}"), std::string::npos);
    EXPECT_NE(service.api("GET", "/api/state")->body.find("\"Warning\":\"tray\""), std::string::npos);
}

TEST(ApiSettings, SwitchedOffInTaskManagerReadsOffAndSwitchingOnEnablesIt) {
    PlayerService service;
    service.disableInTaskManager();
    EXPECT_NE(service.api("GET", "/api/settings")->body.find(
                  "\"Autostart\":{\"Available\":true,\"On\":false,\"Other\":\"D:\\\\old\\\\Veltrane.exe\",\"Disabled\":true,"
                  "\"ElevatedAvailable\":true,\"Elevated\":false}"),
              std::string::npos);
    auto on = service.api("PUT", "/api/autostart", R"({"On":true})");
    ASSERT_TRUE(on);
    EXPECT_EQ(on->body, "{\"Available\":true,\"On\":true,\"Other\":\"\",\"Disabled\":false,\"ElevatedAvailable\":true,\"Elevated\":false}\n");
}

TEST(ApiSettings, RunValueAndProgramsGoThroughTheHost) {
    PlayerService service;
    auto on = service.api("PUT", "/api/autostart", R"({"On":true})");
    ASSERT_TRUE(on);
    EXPECT_EQ(on->status, 200);
    EXPECT_EQ(on->body, "{\"Available\":true,\"On\":true,\"Other\":\"\",\"Disabled\":false,\"ElevatedAvailable\":true,\"Elevated\":false}\n");
    EXPECT_TRUE(service.running());
    service.failWrites();
    auto failed = service.api("PUT", "/api/autostart", R"({"On":false})");
    EXPECT_EQ(failed->status, 500);
    EXPECT_EQ(failed->body, "Не удалось изменить автозапуск: Отказано в доступе.\n");
    EXPECT_EQ(service.api("PUT", "/api/autostart", R"({"On":"yes"})")->status, 400);

    auto programs = service.api("GET", "/api/programs");
    EXPECT_EQ(programs->status, 200);
    EXPECT_EQ(programs->body, "[\"a.exe\",\"Игра \\\"2\\\".exe\"]\n");
}

TEST(ApiSettings, WrongMethodsAndMissingKeyAreRefused) {
    PlayerService service;
    for (auto [method, path] : {std::pair{"POST", "/api/settings"}, {"GET", "/api/autostart"},
                                {"PUT", "/api/programs"}, {"GET", "/api/settings/"}}) {
        EXPECT_EQ(service.api(method, path, "{}")->status, 404) << method << path;
    }
    auto reply = request(service.port, "GET", "/api/settings", service.hostHeader());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 403);
    auto foreign = request(service.port, "PUT", "/api/autostart", service.apiHeaders({"Origin: http://127.0.0.1:1"}),
                           R"({"On":true})");
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 403);
    EXPECT_FALSE(service.running());
}

std::string stateWrite(const State& state, std::int64_t revision, std::string_view renames = "") {
    std::string body = "{\"State\":" + toJSON(state) + ",\"Revision\":" + std::to_string(revision);
    if (!renames.empty()) body += ",\"Renames\":" + std::string(renames);
    return body + "}";
}

TEST(ApiSettings, RulesFollowOnlyTheRenamesTheEditorStates) {
    PlayerService service;
    Settings rules;
    rules.Rules = {{"game.exe", "Вектор"}, {"other.exe", "Орбита"}};
    ASSERT_EQ(service.api("PUT", "/api/settings", settingsWrite(rules, 0))->status, 200);

    State renamed = defaults();  // [Простая точка, Вектор 2, Орбита, Импульс]
    renamed.Profiles[1].Name = "Вектор 2";
    auto write = service.api("PUT", "/api/state", stateWrite(renamed, 0, R"([{"From":"Вектор","To":"Вектор 2"}])"));
    ASSERT_EQ(write->status, 200);
    EXPECT_EQ(slurp(service.app.player.path),
              R"({"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"","AimButton":"right","Rules":[)"
              R"({"Program":"game.exe","Profile":"Вектор 2"},{"Program":"other.exe","Profile":"Орбита"}]})"
              "\n");
    auto read = service.api("GET", "/api/settings");
    EXPECT_NE(read->body.find("\"Revision\":2"), std::string::npos) << read->body;

    // One write deletes "Орбита" and appends "Новый": the same count, and no rename stated.
    State replaced = renamed;
    replaced.Profiles.erase(replaced.Profiles.begin() + 2);
    replaced.Profiles.push_back(replaced.Profiles[0]);
    replaced.Profiles.back().Name = "Новый";
    ASSERT_EQ(service.api("PUT", "/api/state", stateWrite(replaced, 1))->status, 200);
    EXPECT_EQ(slurp(service.app.player.path),
              R"({"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"","AimButton":"right","Rules":[)"
              R"({"Program":"game.exe","Profile":"Вектор 2"},{"Program":"other.exe","Profile":"Орбита","Broken":true}]})"
              "\n");

    // Renaming "Новый" to the deleted name does not bring the broken rule back.
    State revived = replaced;
    revived.Profiles.back().Name = "Орбита";
    ASSERT_EQ(service.api("PUT", "/api/state", stateWrite(revived, 2, R"([{"From":"Новый","To":"Орбита"}])"))->status,
              200);
    EXPECT_NE(slurp(service.app.player.path).find(R"({"Program":"other.exe","Profile":"Орбита","Broken":true})"),
              std::string::npos);
}

// A file that a newer version wrote: its fields come to the editor, and a write through the
// service keeps them with their values, whether the client sent them back (as the page does)
// or knew nothing of them.
TEST(ApiSettings, AWriteKeepsTheFieldsOfANewerVersion) {
    PlayerService service;
    std::filesystem::create_directories(service.app.player.path.parent_path());
    spit(service.app.player.path,
         R"({"Version":1,"Aim":"hide","AimCurve":{"Kind":"pad","Threshold":0.25},"Rules":[)"
         R"({"Program":"cs2","Profile":"Вектор","Weapon":"awp"},{"Program":"a.exe","Profile":"Орбита","Slot":2}]})");
    service.app.player.value = readSettings(service.app.player.path, "Windows").settings;
    const std::string kept = R"("AimCurve":{"Kind":"pad","Threshold":0.25})";
    auto read = service.api("GET", "/api/settings");
    EXPECT_NE(read->body.find(R"({"Program":"cs2","Profile":"Вектор","Weapon":"awp"})"), std::string::npos)
        << read->body;
    EXPECT_NE(read->body.find(kept), std::string::npos) << read->body;

    // A client that knows nothing of them changes the aiming and drops the second rule.
    Settings plain;
    plain.Aim = "show";
    plain.Rules = {{"cs2", "Вектор"}};
    ASSERT_EQ(service.api("PUT", "/api/settings", settingsWrite(plain, 0))->status, 200);
    EXPECT_EQ(slurp(service.app.player.path),
              R"({"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"show","AimButton":"right",)"
              R"("Rules":[{"Program":"cs2","Profile":"Вектор","Weapon":"awp"}],)" + kept + "}\n");

    // The page sends back what it read, with its change: nothing twice, a value it sent wins.
    read = service.api("GET", "/api/settings");
    const std::size_t from = read->body.find("{\"Settings\":") + 12;
    std::string echoed = read->body.substr(from, read->body.find(",\"Revision\"") - from);
    echoed.replace(echoed.find(R"("Aim":"show")"), 12, R"("Aim":"hide")");
    echoed.replace(echoed.find(R"("Threshold":0.25)"), 16, R"("Threshold":0.5)");
    ASSERT_EQ(service.api("PUT", "/api/settings", "{\"Settings\":" + echoed + ",\"Revision\":1}")->status, 200);
    EXPECT_EQ(slurp(service.app.player.path),
              R"({"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"hide","AimButton":"right",)"
              R"("Rules":[{"Program":"cs2","Profile":"Вектор","Weapon":"awp"}],"AimCurve":{"Kind":"pad","Threshold":0.5}})"
              "\n");

    // A rename that a state write states keeps them too.
    State renamed = defaults();
    renamed.Profiles[1].Name = "Вектор 2";
    ASSERT_EQ(service.api("PUT", "/api/state", stateWrite(renamed, 0, R"([{"From":"Вектор","To":"Вектор 2"}])"))->status,
              200);
    EXPECT_NE(slurp(service.app.player.path).find(R"({"Program":"cs2","Profile":"Вектор 2","Weapon":"awp"}],"AimCurve")"),
              std::string::npos)
        << slurp(service.app.player.path);
}

// The aiming profile follows a stated rename and breaks when its profile is deleted, as the
// rules do, in the same settings write.
TEST(ApiSettings, TheAimingProfileFollowsTheProfilesItNames) {
    PlayerService service;
    Settings aiming;
    aiming.Aim = "profile";
    aiming.AimProfile = "Вектор";
    ASSERT_EQ(service.api("PUT", "/api/settings", settingsWrite(aiming, 0))->status, 200);
    State renamed = defaults();  // [Простая точка, Вектор 2, Орбита, Импульс]
    renamed.Profiles[1].Name = "Вектор 2";
    ASSERT_EQ(service.api("PUT", "/api/state", stateWrite(renamed, 0, R"([{"From":"Вектор","To":"Вектор 2"}])"))->status,
              200);
    EXPECT_EQ(slurp(service.app.player.path),
              R"({"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"profile","AimButton":"right",)"
              R"("AimProfile":"Вектор 2","Rules":[]})"
              "\n");
    State deleted = renamed;
    deleted.Profiles.erase(deleted.Profiles.begin() + 1);
    ASSERT_EQ(service.api("PUT", "/api/state", stateWrite(deleted, 1))->status, 200);
    EXPECT_EQ(slurp(service.app.player.path),
              R"({"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"profile","AimButton":"right",)"
              R"("AimProfile":"Вектор 2","AimProfileBroken":true,"Rules":[]})"
              "\n");
    auto read = service.api("GET", "/api/settings");
    EXPECT_NE(read->body.find(R"("Revision":3)"), std::string::npos) << read->body;
}

TEST(ApiSettings, StateWritesThatBreakNamesAreRefused) {
    PlayerService service;
    State copy = defaults();
    copy.Profiles.push_back(copy.Profiles[1]);  // a second "Вектор"
    State renamedOntoUsed = defaults();
    renamedOntoUsed.Profiles[2].Name = "Вектор";
    State renamed = defaults();
    renamed.Profiles[1].Name = "В";
    const struct {
        const char* what;
        std::string body;
        const char* answer;
    } cases[] = {
        {"a copy under a name in use", stateWrite(copy, 0), "Профиль с таким названием уже есть.\n"},
        {"a rename onto a name in use", stateWrite(renamedOntoUsed, 0, R"([{"From":"Орбита","To":"Вектор"}])"),
         "Профиль с таким названием уже есть.\n"},
        {"a rename from a name that was not there", stateWrite(renamed, 0, R"([{"From":"Нет","To":"В"}])"),
         "Проверьте параметры профиля\n"},
        {"renames that are not a list", stateWrite(renamed, 0, R"({"From":"Вектор","To":"В"})"),
         "Проверьте параметры профиля\n"},
    };
    for (const auto& c : cases) {
        auto reply = service.api("PUT", "/api/state", c.body);
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->status, 400) << c.what;
        EXPECT_EQ(reply->body, c.answer) << c.what;
    }
    EXPECT_EQ(service.api("GET", "/api/state")->status, 200);
    EXPECT_FALSE(std::filesystem::exists(service.app.path));
}

// The state is saved, the rules cannot be: the answer is the state's, and the warning line
// says that the rules did not follow until a settings save succeeds.
TEST(ApiSettings, RulesThatCannotBeSavedSaySo) {
    PlayerService service;
    Settings rules;
    rules.Rules = {{"game.exe", "Вектор"}};
    ASSERT_EQ(service.api("PUT", "/api/settings", settingsWrite(rules, 0))->status, 200);
    const std::filesystem::path file = service.app.player.path;
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "blocked");  // the final rename cannot replace a full folder

    State renamed = defaults();
    renamed.Profiles[1].Name = "В";
    ASSERT_EQ(service.api("PUT", "/api/state", stateWrite(renamed, 0, R"([{"From":"Вектор","To":"В"}])"))->status,
              200);
    const std::string warning = "\"Warning\":\"Правила для игр и профиль для прицеливания не обновлены после "
                                "изменения профилей: не удалось сохранить файл настроек. ";
    EXPECT_NE(service.api("GET", "/api/state")->body.find(warning), std::string::npos);
    auto read = service.api("GET", "/api/settings");
    EXPECT_NE(read->body.find(R"({"Program":"game.exe","Profile":"Вектор"})"), std::string::npos) << read->body;

    std::filesystem::remove_all(file);
    Settings mended;
    mended.Rules = {{"game.exe", "В"}};
    ASSERT_EQ(service.api("PUT", "/api/settings", settingsWrite(mended, 1))->status, 200);
    EXPECT_NE(service.api("GET", "/api/state")->body.find("\"Warning\":\"\""), std::string::npos);
}

// Written out as settings.json holds it after a write of the defaults with these combinations.
std::string fileWith(const std::string& toggle, const std::string& beacon) {
    return "{\"Version\":1,\"Toggle\":\"" + toggle + "\",\"Beacon\":\"" + beacon +
           "\",\"Aim\":\"\",\"AimButton\":\"right\",\"Rules\":[]}\n";
}

TEST(ApiSettings, WritesStoreTheCombinationsThatHold) {
    PlayerService service;
    service.takenElsewhere("Ctrl+Alt+L");
    struct Step {
        const char* name;
        const char* toggle;
        const char* beacon;
        const char* heldToggle;  // stored, answered and registered
        const char* heldBeacon;
        const char* warning;
    };
    const char* taken = "Ctrl+Alt+L занята. Используйте кнопку редактора.";
    const Step steps[] = {
        {"modifiers in their order", "Shift+Ctrl+F7", "Ctrl+Alt+F9", "Ctrl+Shift+F7", "Ctrl+Alt+F9", ""},
        {"every modifier", "win+ALT+shift+ctrl+Num+", "Ctrl+Alt+F9", "Ctrl+Alt+Shift+Win+Num+", "Ctrl+Alt+F9", ""},
        {"back to the defaults", "Ctrl+Alt+F8", "Ctrl+Alt+F9", "Ctrl+Alt+F8", "Ctrl+Alt+F9", ""},
        {"swap in one write", "Ctrl+Alt+F9", "Ctrl+Alt+F8", "Ctrl+Alt+F9", "Ctrl+Alt+F8", ""},
        {"swap back", "Alt+Ctrl+F8", "Ctrl+Alt+F9", "Ctrl+Alt+F8", "Ctrl+Alt+F9", ""},
        {"toggle to K", "Ctrl+Alt+K", "Ctrl+Alt+F9", "Ctrl+Alt+K", "Ctrl+Alt+F9", ""},
        {"beacon to F8", "Ctrl+Alt+K", "Ctrl+Alt+F8", "Ctrl+Alt+K", "Ctrl+Alt+F8", ""},
        {"reset after the move", "Ctrl+Alt+F8", "Ctrl+Alt+F9", "Ctrl+Alt+F8", "Ctrl+Alt+F9", ""},
        {"held by another program", "Ctrl+Alt+L", "Ctrl+Alt+F9", "Ctrl+Alt+F8", "Ctrl+Alt+F9", taken},
        {"two changes, one refused: the other holds", "Ctrl+Shift+J", "Ctrl+Alt+L", "Ctrl+Shift+J", "Ctrl+Alt+F9", taken},
        {"a later write clears the warning", "Ctrl+Alt+F8", "Ctrl+Shift+J", "Ctrl+Alt+F8", "Ctrl+Shift+J", ""},
    };
    std::int64_t revision = 0;
    for (const Step& step : steps) {
        Settings next;
        hotkeyText(next, Action::Toggle) = step.toggle;
        hotkeyText(next, Action::Beacon) = step.beacon;
        auto reply = service.api("PUT", "/api/settings", settingsWrite(next, revision));
        ASSERT_TRUE(reply) << step.name;
        EXPECT_EQ(reply->status, 200) << step.name;
        ++revision;
        const std::string held =
            "\"Hotkeys\":{\"Toggle\":\"" + std::string(step.heldToggle) + "\",\"Beacon\":\"" + step.heldBeacon + "\"}";
        EXPECT_EQ(reply->body, "{\"Revision\":" + std::to_string(revision) + "," + held + ",\"Warning\":\"" +
                                   step.warning + "\"}\n")
            << step.name;
        EXPECT_EQ(slurp(service.app.player.path), fileWith(step.heldToggle, step.heldBeacon)) << step.name;
        EXPECT_EQ(hotkeyNames(service.held()), (HotkeyTexts{step.heldToggle, step.heldBeacon, ""}))
            << step.name;
        EXPECT_NE(service.api("GET", "/api/settings")->body.find(held), std::string::npos) << step.name;
        const std::string warning = service.api("GET", "/api/state")->body;
        EXPECT_NE(warning.find("\"Warning\":\"" + std::string(step.warning) + "\""), std::string::npos) << step.name;
    }
}

TEST(ApiSettings, AMoveWithoutAnAnswerStoresNothing) {
    PlayerService service;
    service.app.player.host.moveHotkeys = [](const HotkeySlots&) {
        return Result<HotkeyMove>::fail(kTextHotkeysBusy);
    };
    Settings next;
    hotkeyText(next, Action::Toggle) = "Ctrl+Alt+K";
    auto reply = service.api("PUT", "/api/settings", settingsWrite(next, 0));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 503);
    EXPECT_EQ(reply->body, "Горячие клавиши не изменены: программа не ответила. Повторите действие.\n");
    EXPECT_FALSE(std::filesystem::exists(service.app.player.path));
    std::lock_guard lock(service.app.mu);
    EXPECT_EQ(service.app.player.value, Settings{});
    EXPECT_EQ(service.app.player.revision, 0);
}

// A state write that follows a rename while the hotkeys move raises the settings' revision:
// the write is stale and the window thread is told to put the stored pair back.
TEST(ApiSettings, ARevisionRaisedDuringTheMoveMakesTheWriteStale) {
    PlayerService service;
    service.duringMove = [&service] {
        std::lock_guard lock(service.app.mu);
        ++service.app.player.revision;
    };
    Settings next;
    hotkeyText(next, Action::Toggle) = "Ctrl+Alt+K";
    auto reply = service.api("PUT", "/api/settings", settingsWrite(next, 0));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 409);
    EXPECT_FALSE(std::filesystem::exists(service.app.player.path));
    EXPECT_EQ(service.sentAtLeast(1), std::vector<std::string>{"settings"});
    std::lock_guard lock(service.app.mu);
    EXPECT_EQ(service.app.player.value, Settings{});
}

// The window thread takes App::mu for every refresh, so the write must wait for it with
// App::mu free; here it takes the lock before it makes the move.
TEST(ApiSettings, TheWindowThreadMayTakeTheLockWhileTheWriteWaits) {
    PlayerService service;
    HotkeyHandoff handoff;
    std::thread window;
    const auto wake = [&] {
        window = std::thread([&] {
            std::lock_guard lock(service.app.mu);
            handoff.serve([&](const HotkeySlots& wanted) { return HotkeyMove{wanted, {}}; });
        });
        return true;
    };
    service.app.player.host.moveHotkeys = [&](const HotkeySlots& wanted) {
        return handoff.call(wanted, wake, std::chrono::seconds(2));
    };
    Settings next;
    hotkeyText(next, Action::Toggle) = "Ctrl+Alt+K";
    auto reply = service.api("PUT", "/api/settings", settingsWrite(next, 0));
    if (window.joinable()) window.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;
    EXPECT_EQ(slurp(service.app.player.path), fileWith("Ctrl+Alt+K", "Ctrl+Alt+F9"));
}

// The logon task with the highest rights is a kind of being on: the write names it, off is off
// either way, and a refused consent is told as the other failures are.
TEST(ApiSettings, AutostartWithTheHighestRightsGoesThroughTheHost) {
    struct Step {
        const char* body;
        int status;
        std::string answer;
    };
    auto shown = [](bool on, bool elevated) {
        return std::string("{\"Available\":true,\"On\":") + (on ? "true" : "false") +
               ",\"Other\":\"\",\"Disabled\":false,\"ElevatedAvailable\":true,\"Elevated\":" +
               (elevated ? "true" : "false") + "}\n";
    };
    const std::vector<Step> steps = {
        {R"({"On":true,"Elevated":true})", 200, shown(true, true)},
        {R"({"On":true,"Elevated":false})", 200, shown(true, false)},
        {R"({"On":true,"Elevated":true})", 200, shown(true, true)},
        {R"({"On":false,"Elevated":true})", 200, shown(false, false)},
        {R"({"On":true,"Elevated":"yes"})", 400, "Проверьте настройки\n"},
    };
    PlayerService service;
    for (const Step& step : steps) {
        auto reply = service.api("PUT", "/api/autostart", step.body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, step.status) << step.body;
        EXPECT_EQ(reply->body, step.answer) << step.body;
    }
    service.failWrites();
    auto refused = service.api("PUT", "/api/autostart", R"({"On":true,"Elevated":true})");
    EXPECT_EQ(refused->status, 500);
    EXPECT_EQ(refused->body,
              "Не удалось изменить автозапуск: Windows не получил разрешения администратора (запрос отклонён).\n");
}

// A system without a Run value says so in Russian rather than answering with a bare word.
TEST(ApiSettings, AutostartWithoutTheRunValueSaysSo) {
    ServiceFixture service;
    auto reply = service.api("PUT", "/api/autostart", R"({"On":true})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_EQ(reply->body, "Не удалось изменить автозапуск: на этой системе запуск вместе с Windows недоступен.\n");
}

TEST(ApiSettings, APlatformWithoutTheGameBarOutputSaysSo) {
    ServiceFixture service;
    service.app.player.host.gameBar = false;
    service.app.player.host.system = "Linux";
    auto reply = service.api("GET", "/api/settings");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_NE(reply->body.find(",\"GameBar\":false,\"System\":\"Linux\",\"AimWarning\":\"\"}\n"), std::string::npos)
        << reply->body;
}

// The page takes the key table and every limit from here, so the two never disagree.
TEST(ApiSettings, LimitsCarryTheKeyTableAndTheLimits) {
    ServiceFixture service;
    auto reply = service.api("GET", "/api/limits");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    for (const char* entry : {R"("KeyA":"A")", R"("Digit0":"0")", R"("Numpad7":"Num7")", R"("F24":"F24")",
                              R"("ArrowUp":"Up")", R"("Backslash":"\\")", R"("Quote":"'")", R"("NumpadAdd":"Num+")"})
        EXPECT_NE(reply->body.find(entry), std::string::npos) << entry;
    // Everything after the two tables, written out: the page draws every range, form and limit
    // from it, so a changed bound shows here.
    const std::string tail = R"(},"Rules":64,"ProgramLength":260,)"
                             R"("DefaultKeys":{"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","NextProfile":"",)"
                             R"("PreviousProfile":""},)"
                             R"("Actions":[{"Key":"Toggle","Label":"Показать или скрыть","Word":"toggle"},)"
                             R"({"Key":"Beacon","Label":"Подсветить на 5 секунд","Word":"beacon"},)"
                             R"({"Key":"NextProfile","Label":"Следующий профиль","Word":"next-profile"},)"
                             R"({"Key":"PreviousProfile","Label":"Предыдущий профиль","Word":"previous-profile"}],)"
                             R"("Profiles":64,"NameLength":40,"Ranges":{)"
                             R"("ArmLength":{"Low":0.25,"High":80},"ArmWidth":{"Low":0.25,"High":20},)"
                             R"("ArmGap":{"Low":0,"High":64},"LayerSize":{"Low":0.25,"High":64},)"
                             R"("LayerWidth":{"Low":0.25,"High":20},"Angle":{"Low":-180,"High":180},)"
                             R"("Outline":{"Low":0,"High":6},"Opacity":{"Low":1,"High":100},)"
                             R"("ImageSize":{"Low":1,"High":160},"Anchor":{"Low":0,"High":1},)"
                             R"("Offset":{"Low":-4096,"High":4096}},)"
                             R"("RingForms":["","pair","sectors","square","corners"],"ArmForms":["","triangle"],)"
                             R"("Upload":{"Bytes":8388608,"Side":8192,"Pixels":8388608}})"
                             "\n";
    ASSERT_GT(reply->body.size(), tail.size());
    EXPECT_EQ(reply->body.substr(reply->body.size() - tail.size()), tail);
    EXPECT_EQ(reply->body.rfind(R"({"Keys":{)", 0), 0u) << reply->body.substr(0, 40);
}

// A combination Windows keeps, or one that breaks typing, is not stored; one a file already
// held is left for the player to change.
TEST(ApiSettings, RefusedCombinationsAreNotStored) {
    PlayerService service;
    Settings next;
    hotkeyText(next, Action::Toggle) = "Shift+A";
    auto refused = service.api("PUT", "/api/settings", settingsWrite(next, 0));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(refused->body, "Shift + A мешает набору текста: добавьте ещё Ctrl, Alt или Win.\n");
    hotkeyText(next, Action::Toggle) = "Ctrl+Alt+F7";
    hotkeyText(next, Action::Beacon) = "Win+L";
    refused = service.api("PUT", "/api/settings", settingsWrite(next, 0));
    EXPECT_EQ(refused->body, "Win + L занято Windows: выберите другое сочетание.\n");
    EXPECT_FALSE(std::filesystem::exists(service.app.player.path));

    {
        std::lock_guard lock(service.app.mu);
        hotkeyText(service.app.player.value, Action::Toggle) = "Ctrl+C";  // as an older file held it
    }
    Settings rulesOnly;
    hotkeyText(rulesOnly, Action::Toggle) = "Ctrl+C";
    rulesOnly.Rules = {{"game.exe", "Вектор"}};
    auto kept = service.api("PUT", "/api/settings", settingsWrite(rulesOnly, 0));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->status, 200) << kept->body;
}

}  // namespace
}  // namespace veltrane::testing
