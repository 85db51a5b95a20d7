#pragma once
// The widget's user texts.
#include <string_view>

namespace veltrane::gamebar {

// Shown by a plain launch (from the Start menu, not from Game Bar).
inline constexpr std::string_view kInstructionText =
    "Нажмите Win + G → Меню виджетов → Велтрейн. В редакторе Veltrane.exe выберите режим Xbox Game Bar.";

inline constexpr std::string_view kHintNoFrame = "В редакторе выберите «Экран и вывод» → «Xbox Game Bar».";
inline constexpr std::string_view kHintPinAndClose = "Закрепите виджет кнопкой 📌 и закройте Game Bar.";
inline constexpr std::string_view kHintDragToCenter = "Перетащите виджет в центр и закрепите его кнопкой 📌.";

// The hint line for the view's state: no frame file seen yet, or a frame shown in a window
// that Game Bar did or did not manage to centre.
constexpr std::string_view hintText(bool hasFrame, bool centered) {
    if (!hasFrame) return kHintNoFrame;
    return centered ? kHintPinAndClose : kHintDragToCenter;
}

}  // namespace veltrane::gamebar
