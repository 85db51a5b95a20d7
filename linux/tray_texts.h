#pragma once
// Every text the tray shows on Linux, in one place. Russian texts are byte-exact; where the
// situation is the Windows program's, the text is its text.
namespace veltrane::tray_texts {

inline constexpr char kTitle[] = "Велтрейн";
inline constexpr char kToolTip[] = "Велтрейн · открыть редактор";

inline constexpr char kMenuOpen[] = "Открыть редактор";
inline constexpr char kMenuToggle[] = "Показать / скрыть прицел";
inline constexpr char kMenuBeacon[] = "Подсветить на 5 секунд";
inline constexpr char kMenuAutostart[] = "Запускать вместе с системой";
inline constexpr char kMenuExit[] = "Выход";

// For the warning line when no tray host shows the icon (or there is no session bus).
inline constexpr char kTrayMissing[] =
    "Значок в области уведомлений недоступен. Чтобы открыть редактор, запустите veltrane ещё раз.";
// Prefixes of failures passed up from startTray, followed by the bus library's own text.
inline constexpr char kNoSessionBus[] = "Нет подключения к сеансовой шине D-Bus: ";
inline constexpr char kTrayFailed[] = "Не удалось создать значок в области уведомлений: ";
inline constexpr char kIconFailed[] = "Не удалось подготовить значок: ";

}  // namespace veltrane::tray_texts
