#pragma once
// Every text that only the Windows program shows, in one place; those both programs show are in
// desktop/texts.h. Russian texts are byte-exact.
#include "desktop/texts.h"

namespace veltrane::texts {

inline constexpr char kNoLocalAppData[] = "%LocalAppData% is not defined";
inline constexpr char kClassFailed[] = "Не удалось зарегистрировать окно.";
inline constexpr char kWindowFailed[] = "Не удалось создать окно прицела.";
// A second start that is not elevated, when the running copy is and keeps its messages out.
inline constexpr char kElevatedCopyRefused[] =
    "Велтрейн уже запущен от имени администратора и не принял команду этого запуска. Откройте редактор "
    "щелчком по значку Велтрейна в области уведомлений или запустите Велтрейн от имени администратора "
    "(правая кнопка мыши › «Запуск от имени администратора»).";
// An elevated start that was to take the place of the running copy, which did not end.
inline constexpr char kReplaceFailed[] =
    "Запущенный Велтрейн не закрылся, поэтому запуск от имени администратора не может занять его место. "
    "Закройте его («Выход» в меню значка в области уведомлений) и запустите Велтрейн от имени администратора снова.";

}  // namespace veltrane::texts
