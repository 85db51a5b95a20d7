#include "model/presets.h"

#include <array>

namespace veltrane {
namespace {

using enum ArmForm;
using enum RingForm;

// Which arms are on: bit t for arm index t (0 up, 1 right, 2 down, 3 left).
enum ArmSet : unsigned { NoArms = 0, AllArms = 0b1111, RightDownLeft = 0b1110, RightDown = 0b0110, RightLeft = 0b1010 };

struct Row {
    const char* category;
    const char* name;
    Color color;
    unsigned arms;
    double length, width, gap;
    ArmForm armForm;
    bool dotOn;
    double dotSize;
    bool squareDot;
    Color dotColor;  // none: the row's colour
    bool ringOn;
    double ringSize, ringWidth;
    RingForm ringForm;
    double angle;
    double outline;
};

// Arms that are off keep the base lengths 7 / 2 / 3 and the ring keeps 9 / 1 when unused.
constexpr std::array<Row, 29> rows{{
    {"Точки", "Простая точка", "#FFFFFF"_color, NoArms, 7, 2, 3, Bar, true, 1, false, {}, false, 9, 1, Full, 0, 0},
    {"Точки", "Квадрат 2 × 2", "#FFFFFF"_color, NoArms, 7, 2, 3, Bar, true, 1, true, {}, false, 9, 1, Full, 0, 0},
    {"Точки", "Квадрат 4 × 4", "#FFFFFF"_color, NoArms, 7, 2, 3, Bar, true, 2, true, {}, false, 9, 1, Full, 0, 0},
    {"Точки", "Мята", "#55FFE4"_color, NoArms, 7, 2, 3, Bar, true, 2, false, {}, false, 9, 1, Full, 0, 0},
    {"Точки", "Розовая точка", "#FF9DBB"_color, NoArms, 7, 2, 3, Bar, true, 2.5, false, {}, false, 9, 1, Full, 0, 1},
    {"Точки", "Лайм 6 × 6", "#ADFF52"_color, NoArms, 7, 2, 3, Bar, true, 3, true, {}, false, 9, 1, Full, 0, 0},
    {"Кресты", "Мини-крест", "#FFFFFF"_color, AllArms, 2, 1.5, 0, Bar, false, 1, false, {}, false, 9, 1, Full, 0, 0},
    {"Кресты", "Классический крест", "#FFFFFF"_color, AllArms, 9, 2, 3, Bar, false, 1, false, {}, false, 9, 1, Full, 0, 0},
    {"Кресты", "Тонкие линии", "#58CDFF"_color, AllArms, 17, 1, 1, Bar, false, 1, false, {}, false, 9, 1, Full, 0, 0},
    {"Кресты", "Крест с точкой", "#FFFFFF"_color, AllArms, 8, 2.25, 4, Bar, true, 1, false, {}, false, 9, 1, Full, 0, 0},
    {"Кресты", "Контрастный крест", "#00EAC8"_color, AllArms, 6, 2.5, 3, Bar, false, 1, false, {}, false, 9, 1, Full, 0, 1},
    {"Кресты", "Диагональ", "#FFFFFF"_color, AllArms, 6, 2, 3, Bar, true, 1, false, {}, false, 9, 1, Full, 45, 0},
    {"Т-образные", "Базовый Т", "#FFFFFF"_color, RightDownLeft, 8, 2, 0, Bar, false, 1, false, {}, false, 9, 1, Full, 0, 0},
    {"Т-образные", "Т с точкой", "#FFFFFF"_color, RightDownLeft, 7, 1.5, 4, Bar, true, 1, false, {}, false, 9, 1, Full, 0, 0},
    {"Т-образные", "Коралловый Т", "#46E4CE"_color, RightDownLeft, 9, 2, 3.5, Bar, true, 1, false, "#FF6369"_color, false, 9, 1, Full, 0, 0.75},
    {"Кольца", "Тонкое кольцо", "#FFFFFF"_color, NoArms, 7, 2, 3, Bar, false, 1.25, false, {}, true, 8, 1, Full, 0, 0},
    {"Кольца", "Орбита с точкой", "#FFFFFF"_color, NoArms, 7, 2, 3, Bar, true, 1.25, false, {}, true, 10, 1.5, Full, 0, 0},
    {"Кольца", "Бирюзовые сектора", "#41ECF3"_color, NoArms, 7, 2, 3, Bar, true, 1.25, false, "#FF615E"_color, true, 10, 2.5, Sectors, 0, 0},
    {"Кольца", "Круг с метками", "#FFFFFF"_color, AllArms, 5, 1.5, 9, Bar, false, 1, false, {}, true, 8, 1.5, Sectors, 0, 0},
    {"Кольца", "Фиолетовый обод", "#AC6DFF"_color, NoArms, 7, 2, 3, Bar, false, 1.25, false, {}, true, 7, 3, Full, 0, 0},
    {"Стрелки", "Шеврон", "#FFFFFF"_color, RightDown, 7, 1.5, 0, Bar, false, 1, false, {}, false, 9, 1, Full, 45, 0},
    {"Стрелки", "Широкий шеврон", "#FFFFFF"_color, RightDown, 11, 2.5, 0, Bar, false, 1, false, {}, false, 9, 1, Full, 45, 0},
    {"Стрелки", "Навстречу", "#FFFFFF"_color, RightLeft, 5, 5, 4, Triangle, true, 1, false, {}, false, 9, 1, Full, 0, 0},
    {"Стрелки", "Четыре стрелки", "#55DFFF"_color, AllArms, 7, 5, 4, Triangle, false, 1, false, {}, false, 9, 1, Full, 45, 0},
    {"Стрелки", "Три клина", "#E489FF"_color, RightDownLeft, 8, 5, 3, Triangle, false, 1, false, {}, false, 9, 1, Full, 0, 0},
    {"Скобки", "Дуги с точкой", "#FFFFFF"_color, NoArms, 7, 2, 3, Bar, true, 1.25, false, {}, true, 11, 1.25, Pair, 0, 0},
    {"Скобки", "Горизонтальные дуги", "#B2FCC7"_color, NoArms, 7, 2, 3, Bar, true, 1.25, false, {}, true, 10, 2.5, Pair, 90, 0},
    {"Скобки", "Четыре уголка", "#FFFFFF"_color, NoArms, 7, 2, 3, Bar, true, 1.25, false, {}, true, 9, 1.5, Corners, 0, 0},
    {"Скобки", "Ромб", "#A4EB64"_color, NoArms, 7, 2, 3, Bar, true, 1.25, false, "#C986FF"_color, true, 8, 1, Square, 45, 0},
}};

Preset preset(const Row& row) {
    Profile p = baseProfile();
    p.Name = row.name;
    p.Color = row.color;
    p.OutlineColor = "#15201B"_color;
    for (int t = 0; t < 4; ++t) p.Arms[t] = Arm{(row.arms >> t & 1u) != 0, row.length, row.width, row.gap};
    p.ArmForm = row.armForm;
    p.Dot = Layer{row.dotOn, row.dotSize, 1, row.dotColor.empty() ? row.color : row.dotColor};
    p.SquareDot = row.squareDot;
    p.Ring = Layer{row.ringOn, row.ringSize, row.ringWidth, row.color};
    p.RingForm = row.ringForm;
    p.Angle = row.angle;
    p.Outline = row.outline;
    p.Opacity = 100;
    p.Rounded = false;
    return Preset{row.category, std::move(p)};
}

}  // namespace

std::vector<Preset> builtins() {
    std::vector<Preset> presets;
    presets.reserve(rows.size());
    for (const Row& row : rows) presets.push_back(preset(row));
    return presets;
}

}  // namespace veltrane
