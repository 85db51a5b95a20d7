#pragma once
// The texts that both programs show for the same situation. Russian texts are byte-exact.
#include <string_view>

namespace veltrane::texts {

inline constexpr char kCaption[] = "Велтрейн";
inline constexpr char kTrayTip[] = "Велтрейн · открыть редактор";
inline constexpr char kStarting[] = "Редактор уже запускается.";
inline constexpr char kBrowserFailed[] = "Не удалось открыть браузер по умолчанию.";

// The tray menu; the actions' items are the action table's (model/actions.h).
inline constexpr char kMenuOpen[] = "Открыть редактор";
inline constexpr char kMenuExit[] = "Выход";
inline constexpr char kMenuAutostartWindows[] = "Запускать вместе с Windows";
inline constexpr char kMenuAutostartOther[] = "Запускать вместе с системой";
inline constexpr char kTrayMissingWindows[] =
    "Значок в области уведомлений недоступен. Повторный запуск откроет редактор.";
inline constexpr char kTrayMissingOther[] =
    "Значок в области уведомлений недоступен. Чтобы открыть редактор, запустите veltrane ещё раз.";
constexpr std::string_view trayMissing(std::string_view system) {
    return system == "Windows" ? kTrayMissingWindows : kTrayMissingOther;
}
// The autostart item on the system PlayerHost::system names.
constexpr std::string_view autostartLabel(std::string_view system) {
    return system == "Windows" ? kMenuAutostartWindows : kMenuAutostartOther;
}
// The system's own words about why go apart (the failure's details), never inside this sentence.
inline constexpr char kAutostartFailed[] = "Не удалось изменить автозапуск.";

inline constexpr char kWidgetMissing[] = "Установите виджет и откройте «Велтрейн» из меню Win + G.";
inline constexpr char kWidgetFailed[] = "Не удалось обновить виджет: ";
inline constexpr char kWidgetCleanup[] = "Не удалось очистить виджет: ";
inline constexpr char kOutputFailed[] = "Ошибка вывода прицела: ";

// Aim "profile" while the chosen profile cannot be shown; the first names it.
inline constexpr char kAimProfileGone[] =
    "Профиль для прицеливания «%s» удалён или его имя занял другой профиль: пока кнопка зажата, остаётся "
    "обычный прицел. Выберите профиль в «Настройки» › «Прицеливание».";
inline constexpr char kAimProfileNone[] =
    "Профиль для прицеливания не выбран: пока кнопка зажата, остаётся обычный прицел. Выберите профиль в "
    "«Настройки» › «Прицеливание».";
// The aiming controller, on the warning line. The crosshair then shows as if nothing were held.
inline constexpr char kPadMissing[] =
    "Геймпад для прицеливания не найден: прицел показан, как будто ничего не зажато. "
    "Подключите геймпад — Велтрейн найдёт его сам.";
inline constexpr char kPadGone[] =
    "Геймпад для прицеливания отключён: прицел показан, как будто ничего не зажато. "
    "Подключите его снова — перезапускать Велтрейн не нужно.";
// The system's words follow these two.
inline constexpr char kPadDenied[] =
    "Нет доступа к геймпаду для прицеливания (его даёт сеанс рабочего стола, вне сеанса — группа input), "
    "прицел показан, как будто ничего не зажато: ";
inline constexpr char kPadFailed[] = "Геймпад для прицеливания не читается, прицел показан, как будто ничего не зажато: ";

// A fault caught on the thread that owns the overlay, shown in the editor's warning line.
inline constexpr char kOutOfMemory[] = "Недостаточно памяти.";
inline constexpr char kInternalError[] = "Внутренняя ошибка";

}  // namespace veltrane::texts
