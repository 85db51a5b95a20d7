// Which desktop entries are snaps', and where a snap browser's forwarding page goes.
#include "linux/snap_browser.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

TEST(SnapBrowser, SnapsNameTheirEntriesSnapUnderscoreApp) {
    const struct {
        const char* id;
        const char* snap;  // null: not a snap's entry
    } cases[] = {
        {"firefox_firefox.desktop", "firefox"},
        {"chromium_chromium.desktop", "chromium"},
        {"brave_brave.desktop", "brave"},
        {"opera-beta_opera-beta.desktop", "opera-beta"},
        {"firefox.desktop", nullptr},
        {"firefox-esr.desktop", nullptr},
        {"org.mozilla.firefox.desktop", nullptr},  // Flathub's
        {"google-chrome.desktop", nullptr},
        {"firefox_firefox", nullptr},
        {"_firefox.desktop", nullptr},
        {"firefox_.desktop", nullptr},
        {"Firefox_firefox.desktop", nullptr},
        {"-x_x.desktop", nullptr},
        {"../x_y.desktop", nullptr},
        {"a/b_c.desktop", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> snap = snapOfDesktopEntry(c.id);
        if (c.snap) EXPECT_EQ(snap, std::optional<std::string>(c.snap)) << c.id;
        else EXPECT_EQ(snap, std::nullopt) << c.id;
    }
    EXPECT_EQ(snapOfDesktopEntry(std::string(40, 'a') + "_x.desktop"), std::string(40, 'a'));
    EXPECT_EQ(snapOfDesktopEntry(std::string(41, 'a') + "_x.desktop"), std::nullopt);
}

TEST(SnapBrowser, ThePageGoesInTheSnapsCommonFolder) {
    EXPECT_EQ(snapPageFolder("/home/p", "firefox"), "/home/p/snap/firefox/common/veltrane");
}

}  // namespace
}  // namespace veltrane
