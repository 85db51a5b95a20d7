#include "linux/usage.h"

#include <algorithm>

#include "desktop/player_logic.h"
#include "model/actions.h"

namespace veltrane {

bool helpAsked(const std::vector<std::string>& arguments) {
    return std::any_of(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(),
                       [](const std::string& a) { return a == kHelpArgument || a == "-h"; });
}

std::string usageText() {
    std::string text =
        "Велтрейн — прицел поверх игр.\n"
        "\n"
        "Запуск: veltrane [ПАРАМЕТР]\n"
        "Без параметров показывает прицел и открывает редактор в браузере; если Велтрейн уже\n"
        "запущен, редактор открывает запущенная копия.\n"
        "\n";
    text += "  " + std::string(kAutostartArgument) + "  запуск вместе с системой: без редактора\n";
    for (const ActionRow& row : kActions)
        text += "  --" + std::string(row.word) + "  " + std::string(row.menuLabel) + " (передаётся запущенной копии)\n";
    text += "  --help  эта справка\n"
            "\n"
            "Профили и настройки: ~/.local/share/veltrane/ (или $XDG_DATA_HOME/veltrane/).\n";
    return text;
}

}  // namespace veltrane
