// The tray's menu and icon as data, apart from the bus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linux/tray_icon_pixmaps.h"
#include "linux/tray_menu_model.h"

namespace veltrane {
namespace {

struct Recorder {
    std::vector<std::string> calls;
    bool autostart = false;
    TrayActions actions() {
        return {[this] { calls.push_back("open"); },
                [this] { calls.push_back("toggle"); },
                [this] { calls.push_back("beacon"); },
                [this](bool on) { calls.push_back(on ? "autostart on" : "autostart off"); },
                [this] { calls.push_back("exit"); },
                [this] { return autostart; }};
    }
};

TEST(TrayMenu, ItemsInTheWindowsOrderWithTheirTexts) {
    struct Row {
        std::int32_t id;
        std::string label;
        bool checkmark;
    };
    const Row expected[] = {
        {1, "Открыть редактор", false},
        {2, "Показать / скрыть прицел", false},
        {3, "Подсветить на 5 секунд", false},
        {4, "Запускать вместе с системой", true},
        {5, "Выход", false},
    };
    ASSERT_EQ(kTrayMenu.size(), std::size(expected));
    for (std::size_t i = 0; i < kTrayMenu.size(); ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(static_cast<std::int32_t>(kTrayMenu[i].id), expected[i].id);
        EXPECT_EQ(kTrayMenu[i].label, expected[i].label);
        EXPECT_EQ(kTrayMenu[i].checkmark, expected[i].checkmark);
    }
}

TEST(TrayMenu, EachIdRunsExactlyItsAction) {
    struct Row {
        std::int32_t id;
        bool autostartStored;
        std::vector<std::string> calls;
        bool known;
    };
    const Row rows[] = {
        {1, false, {"open"}, true},
        {2, false, {"toggle"}, true},
        {3, false, {"beacon"}, true},
        {4, false, {"autostart on"}, true},   // switches from the stored state
        {4, true, {"autostart off"}, true},
        {5, false, {"exit"}, true},
        {0, false, {}, false},  // the root is no item
        {6, false, {}, false},
        {-1, false, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        Recorder recorder;
        recorder.autostart = row.autostartStored;
        EXPECT_EQ(runTrayItem(row.id, recorder.actions()), row.known);
        EXPECT_EQ(recorder.calls, row.calls);
    }
}

TEST(TrayMenu, MissingCallbacksAreSkippedNotCalled) {
    // An autostart switch without the query switches on (nothing is known to be stored).
    std::vector<bool> switched;
    TrayActions actions;
    actions.autostart = [&](bool on) { switched.push_back(on); };
    for (std::int32_t id = 1; id <= 5; ++id) EXPECT_TRUE(runTrayItem(id, actions)) << id;
    EXPECT_EQ(switched, std::vector<bool>{true});
}

TEST(TrayIcon, PixelsGoOutAsAlphaRedGreenBlue) {
    Image image(2, 1);
    image.pixels = {1, 2, 3, 4, 250, 251, 252, 253};
    const IconPixmap pixmap = argbPixmap(image);
    EXPECT_EQ(pixmap.width, 2);
    EXPECT_EQ(pixmap.height, 1);
    EXPECT_EQ(pixmap.argb, (std::vector<std::uint8_t>{4, 1, 2, 3, 253, 250, 251, 252}));
}

TEST(TrayIcon, TheProgramIconAtEveryTraySize) {
    const Result<std::vector<IconPixmap>> icon = trayIconPixmaps();
    ASSERT_TRUE(icon) << icon.error->text;
    struct Size {
        int width, height;
        std::size_t bytes;
    };
    const Size sizes[] = {{16, 16, 1024}, {22, 22, 1936}, {32, 32, 4096}, {48, 48, 9216}};
    ASSERT_EQ(icon.value.size(), std::size(sizes));
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        SCOPED_TRACE(sizes[i].width);
        EXPECT_EQ(icon.value[i].width, sizes[i].width);
        EXPECT_EQ(icon.value[i].height, sizes[i].height);
        EXPECT_EQ(icon.value[i].argb.size(), sizes[i].bytes);
    }
    // At 48 px (half the drawn 96): the rounded corner is clear, and the pale field left of
    // the centre diamond (drawn as 206, 244, 198) is opaque, alpha first.
    const IconPixmap& large = icon.value[3];
    EXPECT_EQ(large.argb[0], 0);
    const std::uint8_t* pale = &large.argb[(static_cast<std::size_t>(24) * 48 + 8) * 4];
    EXPECT_EQ(std::vector<std::uint8_t>(pale, pale + 4), (std::vector<std::uint8_t>{255, 206, 244, 198}));
}

TEST(TrayIcon, ABrokenPictureIsAnErrorWithItsReason) {
    const Result<std::vector<IconPixmap>> icon = trayIconPixmaps(std::string_view("not a png"));
    ASSERT_FALSE(icon);
    EXPECT_EQ(icon.error->text.rfind("Не удалось подготовить значок: ", 0), 0u) << icon.error->text;
}

}  // namespace
}  // namespace veltrane
