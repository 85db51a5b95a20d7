// gtest first: X.h defines None, which gtest uses as a name.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "linux/aim_buttons.h"
#include "linux/aim_poller.h"
#include "linux/pointer_map.h"
#include "linux/x_aim_readers.h"
#include "linux/x_keymap.h"
#include "model/aim_keys.h"
#include "x_server.h"

namespace veltrane {
namespace {

using testing::DisplayPtr;
using testing::XServer;

TEST(AimButtonNames, AsSettingsStoreThem) {
    EXPECT_EQ(aimButtonNumber("right"), std::optional<int>(3));
    EXPECT_EQ(aimButtonNumber("middle"), std::optional<int>(2));
    EXPECT_EQ(aimButtonNumber("x1"), std::optional<int>(8));
    EXPECT_EQ(aimButtonNumber("x2"), std::optional<int>(9));
    EXPECT_EQ(aimButtonNumber("left"), std::nullopt);
    EXPECT_EQ(aimButtonNumber("Right"), std::nullopt);
    EXPECT_EQ(aimButtonNumber(""), std::nullopt);
}

class AimButtonsOnX : public testing::OnXServer {
protected:
    void SetUp() override {
        start({"Xvfb", "xdotool"});
        if (HasFatalFailure()) return;
        Result<AimButtons> opened = AimButtons::open(server_->name().c_str());
        ASSERT_TRUE(opened) << opened.error->text;
        buttons_ = std::move(opened.value);
    }
    // Which of the four names read as held.
    std::string held() {
        std::string names;
        for (const char* name : {"right", "middle", "x1", "x2"}) {
            const Result<bool> down = buttons_.down(name);
            EXPECT_TRUE(down) << name;
            if (down.value) names += std::string(names.empty() ? "" : " ") + name;
        }
        return names;
    }
    void tool(std::vector<std::string> argv) { ASSERT_EQ(server_->run(argv), 0); }
    // The pointer mapping of a left-handed mouse, as xmodmap's "pointer = 3 2 1" sets it.
    void swapLeftAndRight() {
        unsigned char map[32];
        const int count = XGetPointerMapping(display_.get(), map, sizeof map);
        ASSERT_GE(count, 3);
        std::swap(map[0], map[2]);
        ASSERT_EQ(XSetPointerMapping(display_.get(), map, count), MappingSuccess);
    }

    AimButtons buttons_;
};

TEST_F(AimButtonsOnX, AButtonHeldByAnotherClientReads) {
    EXPECT_EQ(held(), "");
    const struct {
        const char* button;
        const char* names;
    } cases[] = {{"3", "right"}, {"2", "middle"}, {"8", "x1"}, {"9", "x2"}, {"1", ""}};
    for (const auto& c : cases) {
        tool({"xdotool", "mousedown", c.button});
        EXPECT_EQ(held(), c.names) << c.button;
        tool({"xdotool", "mouseup", c.button});
        EXPECT_EQ(held(), "") << c.button;
    }
    tool({"xdotool", "mousedown", "3"});
    tool({"xdotool", "mousedown", "9"});
    EXPECT_EQ(held(), "right x2");
    tool({"xdotool", "mouseup", "3"});
    tool({"xdotool", "mouseup", "9"});
}

TEST_F(AimButtonsOnX, LeftHandedMappingMeansTheButtonThatActsAsRight) {
    swapLeftAndRight();
    if (HasFatalFailure()) return;
    tool({"xdotool", "mousedown", "1"});  // the physical left button, now the right one
    EXPECT_EQ(held(), "right");
    tool({"xdotool", "mouseup", "1"});
    tool({"xdotool", "mousedown", "3"});
    EXPECT_EQ(held(), "");
    tool({"xdotool", "mouseup", "3"});
}

// With a left-handed mapping, a physical setting reads the right-hand key itself: the server
// reports it as button 1, and the map read from the server says so.
TEST_F(AimButtonsOnX, APhysicalSettingReadsTheRightHandKeyOfALeftHandedMouse) {
    swapLeftAndRight();
    if (HasFatalFailure()) return;
    const std::vector<std::uint8_t> map = pointerButtonMap(display_.get());
    ASSERT_GE(map.size(), 3u);
    EXPECT_EQ((std::vector<int>{map[0], map[1], map[2]}), (std::vector<int>{3, 2, 1}));
    const struct {
        ButtonSide side;
        const char* pressed;  // the physical key xdotool presses
        int read;
    } cases[] = {{ButtonSide::Physical, "3", 1}, {ButtonSide::Logical, "1", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed);
        const int button = buttonToRead(3, c.side, map, ButtonReport::Logical);
        EXPECT_EQ(button, c.read);
        buttons_.ask();
        ASSERT_TRUE(buttons_.held(button));
        EXPECT_FALSE(buttons_.held(button).value);
        tool({"xdotool", "mousedown", c.pressed});
        buttons_.ask();
        const Result<bool> down = buttons_.held(button);
        ASSERT_TRUE(down);
        EXPECT_TRUE(down.value);
        tool({"xdotool", "mouseup", c.pressed});
    }
}

// The poller on its own thread and connection, for each aiming button: every other button
// pressed alone first (while its own is up, so a poller that read any button as its own would
// report it), then its own button: the first sample, each change once, in order, and nothing
// after stop.
TEST_F(AimButtonsOnX, ThePollerReportsEachChangeOfItsOwnButtonOnce) {
    struct Reports {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<bool> seen;
        bool waitFor(std::size_t count) {
            std::unique_lock lock(mutex);
            return changed.wait_for(lock, std::chrono::seconds(2), [&] { return seen.size() >= count; });
        }
    };
    // A press is seen within two 8 ms periods; 100 ms is a dozen, for a loaded machine.
    const auto polls = std::chrono::milliseconds(100);
    setenv("DISPLAY", server_->name().c_str(), 1);
    for (const int button : {3, 2, 8, 9}) {
        SCOPED_TRACE("poller of button " + std::to_string(button));
        Reports reports;
        AimPoller poller;
        Result<std::unique_ptr<AimReader>> reader = buttonReader(button);
        ASSERT_TRUE(reader) << reader.error->text;
        poller.start(std::move(reader.value), [&reports](const AimSample& sample) {
            std::lock_guard lock(reports.mutex);
            reports.seen.push_back(sample.down);
            reports.changed.notify_all();
        });
        ASSERT_TRUE(reports.waitFor(1)) << "the first sample";
        const std::string own = std::to_string(button);
        for (const char* other : {"1", "2", "3", "8", "9"}) {
            if (other == own) continue;
            tool({"xdotool", "mousedown", other});
            std::this_thread::sleep_for(polls);
            tool({"xdotool", "mouseup", other});
        }
        tool({"xdotool", "mousedown", own});
        ASSERT_TRUE(reports.waitFor(2));
        tool({"xdotool", "mouseup", own});
        ASSERT_TRUE(reports.waitFor(3));
        std::this_thread::sleep_for(polls);  // polls with nothing to report
        poller.stop();
        EXPECT_FALSE(poller.running());
        tool({"xdotool", "mousedown", own});
        std::this_thread::sleep_for(polls);
        tool({"xdotool", "mouseup", own});
        std::lock_guard lock(reports.mutex);
        EXPECT_EQ(reports.seen, (std::vector<bool>{false, true, false}));
    }
}

// A key held through XTest (as a keyboard does) reads as held through the server's key map,
// either side of a modifier; another key does not.
TEST_F(AimButtonsOnX, AnAimingKeyReadsFromTheKeymap) {
    const struct {
        const char* key;         // the aiming key's settings name
        const char* pressed;     // the key xdotool holds
        bool held;
    } cases[] = {{"Shift", "Shift_L", true}, {"Shift", "Shift_R", true}, {"Ctrl", "Control_R", true},
                 {"Alt", "Alt_L", true}, {"F", "f", true}, {"CapsLock", "Caps_Lock", true},
                 {"Shift", "Control_L", false}, {"Alt", "Shift_L", false}, {"F", "g", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " with " + c.pressed);
        const std::vector<std::uint8_t> codes = aimKeyCodes(display_.get(), *aimKeyCode(c.key));
        ASSERT_FALSE(codes.empty());
        buttons_.askKeys();
        ASSERT_TRUE(buttons_.keysHeld(codes));
        EXPECT_FALSE(buttons_.keysHeld(codes).value) << "held before the press";
        tool({"xdotool", "keydown", c.pressed});
        buttons_.askKeys();
        const Result<bool> down = buttons_.keysHeld(codes);
        tool({"xdotool", "keyup", c.pressed});
        ASSERT_TRUE(down);
        EXPECT_EQ(down.value, c.held);
    }
}

TEST_F(AimButtonsOnX, AnUnknownNameIsAnError) {
    const Result<bool> down = buttons_.down("left");
    ASSERT_FALSE(down);
    EXPECT_EQ(down.error->text, "неизвестная кнопка прицеливания «left».");
}

}  // namespace
}  // namespace veltrane
