// gtest first: X.h defines None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "linux/aim_buttons.h"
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
        if (HasFatalFailure() || IsSkipped()) return;
        Result<AimButtons> opened = AimButtons::open(display_.get());
        ASSERT_TRUE(opened) << opened.error->text;
        buttons_ = opened.value;
    }
    // Which of the four names read as held.
    std::string held() const {
        std::string names;
        for (const char* name : {"right", "middle", "x1", "x2"}) {
            const Result<bool> down = buttons_.down(name);
            EXPECT_TRUE(down) << name;
            if (down.value) names += std::string(names.empty() ? "" : " ") + name;
        }
        return names;
    }
    void tool(std::vector<std::string> argv) { ASSERT_EQ(server_->run(argv), 0); }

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
    unsigned char map[32];
    const int count = XGetPointerMapping(display_.get(), map, sizeof map);
    ASSERT_GE(count, 3);
    std::swap(map[0], map[2]);
    ASSERT_EQ(XSetPointerMapping(display_.get(), map, count), MappingSuccess);
    tool({"xdotool", "mousedown", "1"});  // the physical left button, now the right one
    EXPECT_EQ(held(), "right");
    tool({"xdotool", "mouseup", "1"});
    tool({"xdotool", "mousedown", "3"});
    EXPECT_EQ(held(), "");
    tool({"xdotool", "mouseup", "3"});
}

TEST_F(AimButtonsOnX, AnUnknownNameIsAnError) {
    const Result<bool> down = buttons_.down("left");
    ASSERT_FALSE(down);
    EXPECT_EQ(down.error->text, "неизвестная кнопка прицеливания «left».");
}

}  // namespace
}  // namespace veltrane
