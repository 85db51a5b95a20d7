#pragma once
// Every text that only the Linux program shows, in one place; those both programs show are in
// desktop/texts.h. Russian texts are byte-exact.
#include "desktop/texts.h"

namespace veltrane::texts {

inline constexpr char kNoHome[] = "Не задана переменная HOME: негде хранить профили.";
inline constexpr char kNoRuntimeDir[] =
    "Не заданы переменные XDG_RUNTIME_DIR и HOME (или пути в них не абсолютные): негде открыть канал для второго "
    "запуска.";
inline constexpr char kForeignFolder[] = "Папка принадлежит другому пользователю: ";
inline constexpr char kNoDisplay[] = "Не удалось подключиться к X-серверу (DISPLAY): ";
inline constexpr char kXLost[] = "Связь с X-сервером потеряна: Велтрейн завершает работу.";
inline constexpr char kNoArgbVisual[] = "X-сервер не предлагает 32-битный визуал ARGB: прицел не может быть прозрачным.";
inline constexpr char kNoXFixes[] = "X-сервер без расширения XFixes: окно прицела перехватывало бы щелчки.";
inline constexpr char kNoCompositor[] =
    "Композитор не запущен: прицел показан без полупрозрачных краёв. Включите композитинг в настройках рабочего "
    "стола или запустите композитор (например, picom или xcompmgr).";
// The same without the SHAPE extension, where the window cannot be cut to the crosshair.
inline constexpr char kNoCompositorNoShape[] =
    "Композитор не запущен: прицел будет на чёрном квадрате. Включите композитинг в настройках рабочего стола "
    "или запустите композитор (например, picom или xcompmgr).";
// In a Wayland session the compositor hands an X client key presses only while one of its
// windows has the focus (GNOME) or only for combinations with Ctrl, Alt or Meta (KDE), and
// pointer buttons only over X windows.
inline constexpr char kWaylandSession[] =
    "Сеанс Wayland: сочетания клавиш доходят до Велтрейна, только пока активно окно X11 (в KDE — сочетания с Ctrl, "
    "Alt или Meta), а кнопку прицеливания он видит только над окнами X11. Назначьте сочетания в настройках "
    "рабочего стола на команды veltrane --toggle, veltrane --beacon и veltrane --next-profile.";

// A combination the X server keeps for itself (Ctrl+Alt+F1…F12 switch consoles on most
// keymaps), followed by nothing: the combination's name comes first. Where to choose another is
// the warning block's own button.
inline constexpr char kKeptByServer[] = " на Linux переключает консоли, и Велтрейн не получит это сочетание.";

// Why a frame did not reach the overlay window, after "Ошибка вывода прицела: ".
inline constexpr char kEmptyFrame[] = "пустой кадр";
inline constexpr char kNoFrameMemory[] = "недостаточно памяти для кадра";

// Why the autostart entry did not change, after "Не удалось изменить автозапуск: " (the C
// library's words, in English, go to standard error instead): the entry's path comes first.
inline constexpr char kAutostartNotWritten[] = " не записан. Подробности veltrane пишет в стандартный поток ошибок.";
inline constexpr char kAutostartNotRemoved[] = " не удалён. Подробности veltrane пишет в стандартный поток ошибок.";

// The failures the tray passes up, followed by the bus library's own text.
inline constexpr char kNoSessionBus[] = "Нет подключения к сеансовой шине D-Bus: ";
inline constexpr char kTrayFailed[] = "Не удалось создать значок в области уведомлений: ";
inline constexpr char kIconFailed[] = "Не удалось подготовить значок: ";

}  // namespace veltrane::texts
