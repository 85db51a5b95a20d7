// The tray's icon as data, apart from the bus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linux/tray_icon_pixmaps.h"

namespace veltrane {
namespace {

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
