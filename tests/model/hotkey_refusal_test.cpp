#include <gtest/gtest.h>

#include "model/hotkey.h"
#include "model/hotkey_refusal.h"

namespace veltrane {
namespace {

TEST(HotkeyRefusal, WindowsTypingAndEditingCombinationsAreRefusedWithAReason) {
    const struct {
        const char* combination;
        const char* reason;
    } cases[] = {
        {"Alt+F4", "Alt + F4 занято Windows: выберите другое сочетание."},
        {"Alt+Tab", "Alt + Tab занято Windows: выберите другое сочетание."},
        {"Win+L", "Win + L занято Windows: выберите другое сочетание."},
        {"Ctrl+Alt+Delete", "Ctrl + Alt + Delete занято Windows: выберите другое сочетание."},
        {"alt+ctrl+delete", "Ctrl + Alt + Delete занято Windows: выберите другое сочетание."},
        {"Shift+A", "Shift + A мешает набору текста: добавьте ещё Ctrl, Alt или Win."},
        {"Shift+7", "Shift + 7 мешает набору текста: добавьте ещё Ctrl, Alt или Win."},
        {"Ctrl+C", "Ctrl + C — привычное сочетание для правки текста: выберите другое."},
        {"Ctrl+V", "Ctrl + V — привычное сочетание для правки текста: выберите другое."},
        {"Ctrl+Z", "Ctrl + Z — привычное сочетание для правки текста: выберите другое."},
        {"Ctrl+Alt+F8", ""},
        {"Ctrl+Shift+K", ""},
        {"Shift+F5", ""},
        {"Ctrl+Shift+C", ""},
        {"Win+1", ""},
        {"Ctrl+Num+", ""},
    };
    for (const auto& c : cases) {
        const std::optional<Hotkey> hotkey = parseHotkey(c.combination);
        ASSERT_TRUE(hotkey) << c.combination;
        EXPECT_EQ(hotkeyRefusal(*hotkey, "Windows"), c.reason) << c.combination;
    }
    // The list the editor gets holds each refused one under its canonical name.
    bool listed = false;
    for (const auto& [name, reason] : refusedHotkeys("Windows"))
        if (name == "Ctrl+Alt+Delete") listed = reason == "Ctrl + Alt + Delete занято Windows: выберите другое сочетание.";
    EXPECT_TRUE(listed);
    for (const auto& [name, reason] : refusedHotkeys("Windows")) EXPECT_NE(name, "Ctrl+Alt+F8") << reason;
}

// On Linux the words name the desktop and the Super key, never Windows, and the console
// switches are refused before X is asked.
TEST(HotkeyRefusal, OnLinuxTheWordsNameTheDesktopAndTheConsoleSwitchesAreRefused) {
    const struct {
        const char* combination;
        const char* reason;
    } cases[] = {
        {"Alt+F4", "Alt + F4 занято рабочим столом: выберите другое сочетание."},
        {"Win+L", "Super + L занято рабочим столом: выберите другое сочетание."},
        {"Shift+A", "Shift + A мешает набору текста: добавьте ещё Ctrl, Alt или Super."},
        {"Ctrl+C", "Ctrl + C — привычное сочетание для правки текста: выберите другое."},
        {"Ctrl+Alt+F1", "Ctrl + Alt + F1 на Linux переключает консоли: выберите другое сочетание."},
        {"Ctrl+Alt+F8", "Ctrl + Alt + F8 на Linux переключает консоли: выберите другое сочетание."},
        {"Ctrl+Alt+F12", "Ctrl + Alt + F12 на Linux переключает консоли: выберите другое сочетание."},
        {"Ctrl+Shift+F8", ""},
        {"Ctrl+Alt+Shift+F8", ""},
        {"Alt+F8", ""},
        {"Ctrl+Alt+F13", ""},
        {"Win+1", ""},
    };
    for (const auto& c : cases) {
        const std::optional<Hotkey> hotkey = parseHotkey(c.combination);
        ASSERT_TRUE(hotkey) << c.combination;
        EXPECT_EQ(hotkeyRefusal(*hotkey, "Linux"), c.reason) << c.combination;
    }
    bool listed = false;
    for (const auto& [name, reason] : refusedHotkeys("Linux")) {
        if (name == "Ctrl+Alt+F9") listed = reason == "Ctrl + Alt + F9 на Linux переключает консоли: выберите другое сочетание.";
        EXPECT_EQ(reason.find("Windows"), std::string::npos) << name;
    }
    EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace veltrane
