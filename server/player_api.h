#pragma once
// The editor's routes for the player's settings, after the access check of the API; their
// locks stand in the route table of api.cpp:
//   GET "/api/settings"   settings, revision, what the screen shows, the combinations that
//                         hold, the Run value and why aiming cannot see the button (mu)
//   PUT "/api/settings"   {"Settings", "Revision"} under the same revision rule as the state;
//                         takes mu itself, around the hotkey move on the window thread
//   PUT "/api/autostart"  {"On"}: writes or removes the Run value
//   GET "/api/programs"   the programs with visible windows, for a new game rule
#include <string>
#include <string_view>
#include <vector>

#include "server/app.h"
#include "server/http_message.h"

namespace veltrane {

inline constexpr std::string_view kTextBadSettings = "Проверьте настройки";
inline constexpr std::string_view kTextRulesNotSaved =
    "Правила для игр и профиль для прицеливания не обновлены после изменения профилей: не удалось сохранить файл "
    "настроек. ";
inline constexpr std::string_view kTextAutostartFailed = "Не удалось изменить автозапуск: ";
// On the aiming card and, once, on the warning line while PlayerSettings::aimBlocked holds.
inline constexpr std::string_view kTextAimBlocked =
"Игра запущена от имени администратора: Велтрейн не видит кнопку прицеливания. "
    "Запустите Велтрейн от имени администратора (правая кнопка мыши по ярлыку › «Запуск от имени администратора»): "
    "он займёт место этой копии. Чтобы так было при каждом входе в Windows, включите «С правами администратора» "
    "в карточке «Запуск» на странице «Настройки».";

// With App::mu held.
void readPlayerSettings(App& app, const Request& request, Response& response);
// Without App::mu: the revision check, the hotkey move, the save and the update in memory form
// one step. Stores the combinations that hold and answers {"Revision", "Hotkeys", "Warning"}.
void writePlayerSettings(App& app, const Request& request, Response& response);
void switchAutostart(App& app, const Request& request, Response& response);
void listPrograms(App& app, const Request& request, Response& response);

// With App::mu held, after a state write replaced `before`: the game rules follow the renames
// the editor stated and mark rules of deleted profiles broken; settings.json is saved when
// they changed. A failed save keeps the previous rules and puts its reason on the warning line.
void followProfileRenames(App& app, const State& before, const std::vector<ProfileRename>& renames);

// With App::mu held: the editor's warning block, one message per line, each once, in order:
// the hotkey, settings-file, rule-saving and aiming warnings, the desktop program's, then
// the last refresh's problem.
std::vector<Notice> warningBlock(const App& app);

}  // namespace veltrane
