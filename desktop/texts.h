#pragma once
// The texts that both programs show for the same situation. Russian texts are byte-exact.
namespace veltrane::texts {

inline constexpr char kCaption[] = "Велтрейн";
inline constexpr char kTrayTip[] = "Велтрейн · открыть редактор";
inline constexpr char kStarting[] = "Редактор уже запускается.";
inline constexpr char kBrowserFailed[] = "Не удалось открыть браузер по умолчанию.";

// The tray menu.
inline constexpr char kMenuOpen[] = "Открыть редактор";
inline constexpr char kMenuToggle[] = "Показать / скрыть прицел";
inline constexpr char kMenuBeacon[] = "Подсветить на 5 секунд";
inline constexpr char kMenuExit[] = "Выход";
inline constexpr char kAutostartFailed[] = "Не удалось изменить автозапуск: ";

inline constexpr char kWidgetMissing[] = "Установите виджет и откройте «Велтрейн» из меню Win + G.";
inline constexpr char kWidgetFailed[] = "Не удалось обновить виджет: ";
inline constexpr char kWidgetCleanup[] = "Не удалось очистить виджет: ";
inline constexpr char kOutputFailed[] = "Ошибка вывода прицела: ";

// A fault caught on the thread that owns the overlay, shown in the editor's warning line.
inline constexpr char kOutOfMemory[] = "Недостаточно памяти.";
inline constexpr char kInternalError[] = "Внутренняя ошибка";

}  // namespace veltrane::texts
