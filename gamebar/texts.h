#pragma once
// The widget's user texts.
#include <string>
#include <string_view>

namespace veltrane::gamebar {

// Shown by a plain launch (from the Start menu, not from Game Bar).
inline constexpr std::string_view kInstructionText =
    "Нажмите Win + G → Меню виджетов → Велтрейн. В редакторе Veltrane.exe выберите режим Xbox Game Bar.";

inline constexpr std::string_view kHintNoFrame = "В редакторе выберите «Экран и вывод» → «Xbox Game Bar».";
inline constexpr std::string_view kHintPinAndClose = "Закрепите виджет кнопкой 📌 и закройте Game Bar.";
inline constexpr std::string_view kHintDragToCenter = "Перетащите виджет в центр и закрепите его кнопкой 📌.";

// Game Bar starts pinned widgets only once it has run in this logon session (Windows 10
// 2108 and later): until the player opens it, the crosshair is missing.
inline constexpr std::string_view kHintAfterRestart =
    "После перезагрузки Windows прицел появится, только когда вы один раз откроете Game Bar (Win + G).";
// Without click-through the widget window takes the clicks over it from games that read the
// cursor, even where the view itself lets them pass.
inline constexpr std::string_view kHintClickThroughOff =
    "Чтобы щелчки проходили сквозь виджет в игру, включите для закреплённых виджетов «Щелчок насквозь» (Click-through) в Game Bar.";

// The hint's main line for the view's state: no frame file seen yet, or a frame shown in a
// window that Game Bar did or did not manage to centre.
constexpr std::string_view hintText(bool hasFrame, bool centered) {
    if (!hasFrame) return kHintNoFrame;
    return centered ? kHintPinAndClose : kHintDragToCenter;
}

// The whole hint: the main line, the click-through advice while click-through is off, and
// the note about the first Win + G after a restart.
inline std::string hintLines(bool hasFrame, bool centered, bool clickThrough) {
    std::string lines(hintText(hasFrame, centered));
    if (!clickThrough) lines.append("\n").append(kHintClickThroughOff);
    lines.append("\n").append(kHintAfterRestart);
    return lines;
}

}  // namespace veltrane::gamebar
