#pragma once
// The user texts of the crosshair codes (Russian): why a code is refused, and what a
// profile made from a code, or a code made from a profile, cannot carry.
#include <string_view>

namespace veltrane::codes {

// Why a code is refused.
inline constexpr std::string_view kTextEmpty = "Вставьте код прицела";
inline constexpr std::string_view kTextTooLong = "Код прицела длиннее 1024 знаков";
inline constexpr std::string_view kTextUnknownShape =
    "Это не код прицела: код CS2 начинается с «CS», код CS:GO — с «CSGO-», код Valorant — с «0;», "
    "код Veltrane — с «VLT-»";
inline constexpr std::string_view kTextCs2Shape = "Код CS2 — это «CS» и ещё 44 буквы или цифры";
inline constexpr std::string_view kTextLegacyShape =
    "Код CS:GO должен иметь вид CSGO-xxxxx-xxxxx-xxxxx-xxxxx-xxxxx";
// The refusals of a code whose format was recognised name it where "{}" stands (see
// range_error.h): "CS2", "CS:GO", "Valorant" or "Veltrane".
inline constexpr std::string_view kFormatCs2 = "CS2";
inline constexpr std::string_view kFormatCsgo = "CS:GO";
inline constexpr std::string_view kFormatValorant = "Valorant";
inline constexpr std::string_view kFormatVeltrane = "Veltrane";
inline constexpr std::string_view kTextBadCharacter = "В коде {} есть знак, которого не бывает в кодах CS";
inline constexpr std::string_view kTextTooLarge = "Код {} повреждён: записанное в нём число слишком велико";
inline constexpr std::string_view kTextChecksum = "Код {} повреждён: не сходится контрольная сумма";
inline constexpr std::string_view kTextVersion = "Неизвестная версия кода прицела: ";
inline constexpr std::string_view kTextOutOfRange = "В коде {} значение вне допустимых пределов: ";
inline constexpr std::string_view kTextValorantShape = "Код Valorant должен начинаться с «0;»";
inline constexpr std::string_view kTextValorantNoValue = "В коде Valorant у ключа нет значения: ";
inline constexpr std::string_view kTextValorantNotNumber = "В коде Valorant значение не число: ";
inline constexpr std::string_view kTextValorantOutlinesOnly =
    "Этот код Valorant рисует одну обводку без линий и точки (их непрозрачность 0): "
    "полые линии Veltrane нарисовать не может, а профиль без них был бы пустым";
inline constexpr std::string_view kTextVeltraneShape =
    "Код {} повреждён или обрезан: после «VLT-» в нём только латинские буквы, цифры, «-» и «_», без пробелов";
inline constexpr std::string_view kTextVeltraneCut = "Код {} обрезан: скопируйте его целиком";
inline constexpr std::string_view kTextVeltraneVersion = "Код Veltrane версии ";
inline constexpr std::string_view kTextVeltraneUpdate =
    " сделан другой версией программы: эта читает коды версии 1. Обновите Veltrane";
inline constexpr std::string_view kTextVeltraneInvalid = "Код {} повреждён: записанный в нём профиль недопустим";

inline constexpr std::string_view kTextOverwatchOutOfRange = "Значение Overwatch 2 вне допустимых пределов: ";
inline constexpr std::string_view kTextOverwatchNothing =
    "С этими значениями Overwatch 2 не рисует ничего: нет ни линий, ни круга, ни точки";

// Why a profile has no Veltrane code.
inline constexpr std::string_view kTextVeltraneImage =
    "Прицел из картинки не помещается в код: картинку можно передать только файлом PNG";

// Why a profile has no CS2 code.
inline constexpr std::string_view kTextImageProfile = "Прицел из картинки нельзя передать кодом CS2";
inline constexpr std::string_view kTextNothingToExport =
    "В прицеле нет ни линий, ни точки, ни кольца: коду CS2 нечего передать";

// What a profile made from a code cannot carry.
inline constexpr std::string_view kLostDynamic =
    "Динамический стиль показан неподвижным: прицел не расходится при движении и стрельбе";
inline constexpr std::string_view kLostSplit = "Разделение линий при стрельбе не переносится";
inline constexpr std::string_view kLostFollowRecoil = "Следование за отдачей не переносится";
inline constexpr std::string_view kLostOutlineAlpha =
    "Прозрачность обводки не переносится: обводка показана непрозрачной";
inline constexpr std::string_view kLostAdditive =
    "Смешение цветов без прозрачности (cl_crosshairusealpha 0) показано прозрачностью 200 из 255";
inline constexpr std::string_view kLostQuadArcs = "Четыре дуги стиля показаны сплошным кольцом";
inline constexpr std::string_view kLostTNegativeGap =
    "Отрицательный зазор T-образного прицела показан нулевым";
inline constexpr std::string_view kLostOuterLines =
    "Внешние линии Valorant не переносятся: показаны только внутренние";
inline constexpr std::string_view kLostDotOpacity =
    "Своя прозрачность точки не переносится: точка показана с прозрачностью линий";
inline constexpr std::string_view kLostInvisible =
    "Полностью прозрачный прицел показан с наименьшей прозрачностью, 1 %";
inline constexpr std::string_view kLostHollow =
    "Обводка вокруг линий или точки с непрозрачностью 0 не переносится: полые линии не рисуются";
inline constexpr std::string_view kLostOverwatchDefault =
    "Тип «По умолчанию» — свой прицел у каждого героя: показан крест с этими значениями";
inline constexpr std::string_view kLostClamped = "Размер больше предела Veltrane и уменьшен: ";
inline constexpr std::string_view kLostRaised = "Размер меньше предела Veltrane и увеличен: ";
inline constexpr std::string_view kLostWholePixel = "Размер округлён до целого пикселя больше чем на полпикселя: ";

// Why a profile has no Valorant code.
inline constexpr std::string_view kTextImageProfileValorant = "Прицел из картинки нельзя передать кодом Valorant";
inline constexpr std::string_view kTextNothingForValorant =
    "В прицеле нет ни линий, ни точки: коду Valorant нечего передать (колец в Valorant нет)";

// What a Valorant code made from a profile cannot carry; the rest of its list is the CS2
// code's texts that hold for both games.
inline constexpr std::string_view kLostValorantArmSet =
    "Набор линий не переносится: в Valorant линии парами, вверх и вниз, влево и вправо";
inline constexpr std::string_view kLostValorantUnequal =
    "Линии разной толщины, с разным зазором или разной длины с одной оси переданы одинаковыми";
inline constexpr std::string_view kLostValorantDotColor =
    "Свой цвет точки не переносится: в Valorant точка цвета линий";
inline constexpr std::string_view kLostValorantOutlineColor =
    "Цвет обводки не переносится: в Valorant обводка чёрная";
inline constexpr std::string_view kLostValorantLimit = "Размер за пределами Valorant: ";

// What a CS2 code made from a profile cannot carry.
inline constexpr std::string_view kLostArmSet =
    "Набор линий не переносится: в CS2 линий четыре или три (T-образный прицел)";
inline constexpr std::string_view kLostUnequalArms =
    "Линии разной длины, толщины или с разным зазором переданы одинаковыми";
inline constexpr std::string_view kLostAngle = "Поворот не переносится";
inline constexpr std::string_view kLostWedges = "Клиновидные линии переданы прямыми";
inline constexpr std::string_view kLostRounded = "Скруглённые концы линий не переносятся";
inline constexpr std::string_view kLostRing = "Кольцо не переносится";
inline constexpr std::string_view kLostRingForm = "Форма кольца не переносится: передан круг";
inline constexpr std::string_view kLostDotColor = "Свой цвет точки не переносится: в CS2 точка цвета линий";
inline constexpr std::string_view kLostDotSize = "Размер точки не переносится: в CS2 точка толщиной с линии";
inline constexpr std::string_view kLostRoundDot = "Круглая точка передана квадратной";
inline constexpr std::string_view kLostOutlineWidth =
    "Толщина обводки не переносится: в CS2 обводка в 1 или ½ пикселя";
inline constexpr std::string_view kLostFraction = "Дробные размеры округлены до целых пикселей";
inline constexpr std::string_view kLostRingColor = "Свой цвет кольца не переносится: передан цвет линий";

}  // namespace veltrane::codes
