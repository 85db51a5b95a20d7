// The Windows program's own decisions: the window message of each action, the files under the
// local application-data folder, the aiming button's virtual key and the Run value.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/action_message.h"
#include "shell/messages.h"
#include "shell/package_family.h"
#include "shell/shell_paths.h"
#include "desktop/aim_button.h"
#include "shell/windows_player.h"

namespace veltrane {
namespace {

// The words other threads post, as the window messages that carry them: the actions of the
// table under one message with their slot.
TEST(Messages, WordsMapToPrivateMessages) {
    struct Row {
        const char* word;
        unsigned message;
        std::uintptr_t wParam;
    };
    const Row rows[] = {
        {"refresh", 0x8001, 0}, {"toggle", 0x8002, 0}, {"beacon", 0x8002, 1}, {"open", 0x8004, 0},
        {"settings", 0x8006, 0}, {"hotkeys", 0x8007, 0}, {"exit", 0x10, 0},
        {"", 0, 0}, {"Refresh", 0, 0}, {"exit ", 0, 0}, {"Settings", 0, 0}, {"Toggle", 0, 0},
    };
    for (const Row& row : rows) {
        const ActionMessage message = messageForAction(row.word);
        EXPECT_EQ(message.message, row.message) << row.word;
        EXPECT_EQ(message.wParam, row.wParam) << row.word;
    }
}

TEST(ShellPaths, LiveUnderTheLocalApplicationDataFolder) {
    const ShellPaths paths = shellPaths(std::filesystem::path("base"));
    EXPECT_EQ(paths.frame, std::filesystem::path("base") / "Packages" / kWidgetPackageFamily /
                               "LocalState" / "reticle.bin");
    EXPECT_EQ(paths.state, std::filesystem::path("base") / "Veltrane" / "profiles.json");
}

TEST(Aim, ButtonsAsVirtualKeys) {
    EXPECT_EQ(buttonVirtualKey(*aimButtonNumber("right")), 0x02);
    EXPECT_EQ(buttonVirtualKey(*aimButtonNumber("middle")), 0x04);
    EXPECT_EQ(buttonVirtualKey(*aimButtonNumber("x1")), 0x05);
    EXPECT_EQ(buttonVirtualKey(*aimButtonNumber("x2")), 0x06);
    EXPECT_EQ(buttonVirtualKey(1), 0x01);
    EXPECT_EQ(buttonVirtualKey(4), 0);
}

TEST(Aim, SwappedButtonsReadThePhysicalOne) {
    // VK_LBUTTON 1, VK_RBUTTON 2, VK_MBUTTON 4, VK_XBUTTON1 5, VK_XBUTTON2 6.
    const struct {
        int key;
        bool swapped;
        int physical;
    } cases[] = {{0x02, false, 0x02}, {0x02, true, 0x01}, {0x01, true, 0x02}, {0x01, false, 0x01},
                 {0x04, true, 0x04},  {0x05, true, 0x05}, {0x06, true, 0x06}, {0x04, false, 0x04}};
    // The default side, through the core's decision: a logical button read from physical keys.
    auto toButton = [](int key) { return key == 0x01 ? 1 : key == 0x02 ? 3 : key == 0x04 ? 2 : key == 0x05 ? 8 : 9; };
    for (const auto& c : cases)
        EXPECT_EQ(buttonVirtualKey(buttonToRead(toButton(c.key), ButtonSide::Logical, swapButtonMap(c.swapped),
                                                ButtonReport::Physical)),
                  c.physical)
            << c.key << ' ' << c.swapped;
}

// XInput's answers for every control: the slot empty or failing, triggers at the threshold's
// edge (20 % of 0…255 is 51), the bumpers by their bits in wButtons.
TEST(Aim, XInputReadingsAsSamples) {
    const AimSample missing{DeviceState::Missing, false, {}};
    const struct {
        XInputReading reading;
        PadControl control;
        AimSample sample;
    } cases[] = {
        {{1167, 0, 255, 255}, PadControl::LeftTrigger, missing},
        {{1167, 0x0300, 0, 0}, PadControl::RightBumper, missing},
        {{5, 0, 255, 0}, PadControl::LeftTrigger, {DeviceState::Failed, false, "XInputGetState: 5"}},
        {{0, 0, 50, 255}, PadControl::LeftTrigger, {DeviceState::Present, false, {}}},
        {{0, 0, 51, 0}, PadControl::LeftTrigger, {DeviceState::Present, true, {}}},
        {{0, 0, 255, 50}, PadControl::RightTrigger, {DeviceState::Present, false, {}}},
        {{0, 0, 0, 51}, PadControl::RightTrigger, {DeviceState::Present, true, {}}},
        {{0, 0x0100, 0, 0}, PadControl::LeftBumper, {DeviceState::Present, true, {}}},
        {{0, 0x0200, 0, 0}, PadControl::LeftBumper, {DeviceState::Present, false, {}}},
        {{0, 0x0200, 0, 0}, PadControl::RightBumper, {DeviceState::Present, true, {}}},
        {{0, 0xF0FF, 255, 255}, PadControl::RightBumper, {DeviceState::Present, false, {}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xinputSample(c.reading, c.control, 20), c.sample)
            << c.reading.result << " " << c.reading.buttons << " " << static_cast<int>(c.control);
}

TEST(Aim, SamplesTravelInTheWindowMessage) {
    const struct {
        unsigned poll;
        AimSample sample;
        unsigned long code;
    } cases[] = {
        {1, {DeviceState::Present, true, {}}, 0},
        {7, {DeviceState::Present, false, {}}, 0},
        {0x7FFFFFFF, {DeviceState::Missing, false, {}}, 1167},
        {3, {DeviceState::Failed, false, "XInputGetState: 5"}, 5},
        {4, {DeviceState::Failed, false, "XInputGetState: 1073741823"}, 0x3FFFFFFF},
    };
    for (const auto& c : cases) {
        const AimMessageData message = aimMessage(c.poll, c.sample, c.code);
        // Within the 32 bits lParam has on either Windows.
        EXPECT_GE(message.lParam, 0);
        EXPECT_LE(message.lParam, 0xFFFFFFFFLL);
        const AimMessageReport back = aimReport(message.wParam, message.lParam);
        EXPECT_EQ(back.poll, c.poll);
        EXPECT_EQ(back.sample, c.sample) << c.poll;
    }
}

TEST(Autostart, RunValueData) {
    const std::string exe = "C:\\Program Files\\Велтрейн\\Veltrane.exe";
    const std::string data = runValueData(exe);
    EXPECT_EQ(data, "\"C:\\Program Files\\Велтрейн\\Veltrane.exe\" --autostart");
    EXPECT_EQ(runValuePath(data), exe);
    EXPECT_TRUE(runValueStarts(data, exe));
    EXPECT_TRUE(runValueStarts(data, "c:\\program files\\Велтрейн\\VELTRANE.EXE"));
    EXPECT_FALSE(runValueStarts(data, "D:\\Veltrane.exe"));  // the program was moved
    EXPECT_EQ(runValuePath("C:\\old\\Veltrane.exe --autostart"), "C:\\old\\Veltrane.exe");
    EXPECT_EQ(runValuePath("\"C:\\unterminated"), "");
    EXPECT_FALSE(runValueStarts("", exe));
    EXPECT_FALSE(runValueStarts("\"\"", ""));
}

}  // namespace
}  // namespace veltrane
