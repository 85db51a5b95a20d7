// What `veltrane --help` answers, and when.
#include "linux/usage.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

TEST(Usage, AskedByHelpOrH) {
    const struct {
        std::vector<std::string> arguments;
        bool asked;
    } cases[] = {
        {{"veltrane"}, false},
        {{"veltrane", "--help"}, true},
        {{"veltrane", "-h"}, true},
        {{"veltrane", "--toggle", "--help"}, true},
        {{"veltrane", "--Help"}, false},
        {{"--help"}, false},  // argv[0] is the program's own name, whatever it says
        {{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(helpAsked(c.arguments), c.asked) << ::testing::PrintToString(c.arguments);
}

TEST(Usage, NamesEveryWayToStart) {
    const std::string text = usageText();
    for (const char* line : {"Запуск: veltrane [ПАРАМЕТР]\n", "  --autostart  запуск вместе с системой: без редактора\n",
                             "  --toggle  Показать / скрыть прицел (передаётся запущенной копии)\n",
                             "  --beacon  Подсветить на 5 секунд (передаётся запущенной копии)\n",
                             "  --next-profile  Следующий профиль (передаётся запущенной копии)\n",
                             "  --previous-profile  Предыдущий профиль (передаётся запущенной копии)\n",
                             "  --help  эта справка\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace veltrane
