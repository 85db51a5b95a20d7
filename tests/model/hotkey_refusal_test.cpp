#include <gtest/gtest.h>

#include "model/hotkey.h"
#include "model/hotkey_refusal.h"

namespace veltrane {
namespace {

// On Windows the words name Windows and its Win key; on Linux the desktop and the Super key,
// never Windows, and the console switches are refused before X is asked.
TEST(HotkeyRefusal, TypingEditingAndSystemCombinationsAreRefusedInTheSystemsWords) {
    const struct {
        const char* system;
        const char* combination;
        const char* reason;
    } cases[] = {
        {"Windows", "Alt+F4", "Alt + F4 занято Windows: выберите другое сочетание."},
        {"Windows", "Alt+Tab", "Alt + Tab занято Windows: выберите другое сочетание."},
        {"Windows", "Win+L", "Win + L занято Windows: выберите другое сочетание."},
        {"Windows", "Ctrl+Alt+Delete", "Ctrl + Alt + Delete занято Windows: выберите другое сочетание."},
        {"Windows", "alt+ctrl+delete", "Ctrl + Alt + Delete занято Windows: выберите другое сочетание."},
        {"Windows", "Shift+A", "Shift + A мешает набору текста: добавьте ещё Ctrl, Alt или Win."},
        {"Windows", "Shift+7", "Shift + 7 мешает набору текста: добавьте ещё Ctrl, Alt или Win."},
        {"Windows", "Ctrl+C", "Ctrl + C — привычное сочетание для правки текста: выберите другое."},
        {"Windows", "Ctrl+V", "Ctrl + V — привычное сочетание для правки текста: выберите другое."},
        {"Windows", "Ctrl+Z", "Ctrl + Z — привычное сочетание для правки текста: выберите другое."},
        {"Windows", "Ctrl+Alt+F8", ""},
        {"Windows", "Ctrl+Shift+K", ""},
        {"Windows", "Shift+F5", ""},
        {"Windows", "Ctrl+Shift+C", ""},
        {"Windows", "Win+1", ""},
        {"Windows", "Ctrl+Num+", ""},
        {"Linux", "Alt+F4", "Alt + F4 занято рабочим столом: выберите другое сочетание."},
        {"Linux", "Win+L", "Super + L занято рабочим столом: выберите другое сочетание."},
        {"Linux", "Shift+A", "Shift + A мешает набору текста: добавьте ещё Ctrl, Alt или Super."},
        {"Linux", "Ctrl+C", "Ctrl + C — привычное сочетание для правки текста: выберите другое."},
        {"Linux", "Ctrl+Alt+F1", "Ctrl + Alt + F1 на Linux переключает консоли: выберите другое сочетание."},
        {"Linux", "Ctrl+Alt+F8", "Ctrl + Alt + F8 на Linux переключает консоли: выберите другое сочетание."},
        {"Linux", "Ctrl+Alt+F12", "Ctrl + Alt + F12 на Linux переключает консоли: выберите другое сочетание."},
        {"Linux", "Ctrl+Shift+F8", ""},
        {"Linux", "Ctrl+Alt+Shift+F8", ""},
        {"Linux", "Alt+F8", ""},
        {"Linux", "Ctrl+Alt+F13", ""},
        {"Linux", "Win+1", ""},
    };
    for (const auto& c : cases) {
        const std::optional<Hotkey> hotkey = parseHotkey(c.combination);
        ASSERT_TRUE(hotkey) << c.combination;
        EXPECT_EQ(hotkeyRefusal(*hotkey, c.system), c.reason) << c.system << " " << c.combination;
    }
}

// The list the editor gets holds each refused one under its canonical name, in its system's words.
TEST(HotkeyRefusal, TheEditorsListFollowsTheSystem) {
    const struct {
        const char* system;
        const char* name;
        const char* reason;
        const char* absent;  // a combination that system does not refuse
    } cases[] = {
        {"Windows", "Ctrl+Alt+Delete", "Ctrl + Alt + Delete занято Windows: выберите другое сочетание.", "Ctrl+Alt+F8"},
        {"Linux", "Ctrl+Alt+F9", "Ctrl + Alt + F9 на Linux переключает консоли: выберите другое сочетание.",
         "Ctrl+Shift+F8"},
    };
    for (const auto& c : cases) {
        bool listed = false;
        for (const auto& [name, reason] : refusedHotkeys(c.system)) {
            if (name == c.name) listed = reason == c.reason;
            EXPECT_NE(name, c.absent) << c.system;
            if (std::string_view(c.system) == "Linux") EXPECT_EQ(reason.find("Windows"), std::string::npos) << name;
        }
        EXPECT_TRUE(listed) << c.system;
    }
}

}  // namespace
}  // namespace veltrane
