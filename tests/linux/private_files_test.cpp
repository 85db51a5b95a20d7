// The private runtime folder and the page that forwards the browser to the editor: only the
// player may enter the one and read the other.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "linux/editor_forward.h"
#include "linux/private_folder.h"
#include "testing/temp_dir.h"

namespace veltrane {
namespace {

using testing::TempDir;

unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(PrivateFolder, CreatedOrNarrowedTo0700) {
    TempDir dir;
    const mode_t old = ::umask(0);  // the widest umask: the folder must still be 0700
    const Status made = makePrivateFolder(dir / "fresh");
    ::umask(old);
    ASSERT_FALSE(made) << made->text;
    EXPECT_EQ(modeOf(dir / "fresh"), 0700u);

    ASSERT_EQ(::mkdir((dir / "wide").c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dir / "wide").c_str(), 0777), 0);
    testing::spit(dir / "wide" / "kept", "x");
    ASSERT_FALSE(makePrivateFolder(dir / "wide"));
    EXPECT_EQ(modeOf(dir / "wide"), 0700u);
    EXPECT_EQ(testing::slurp(dir / "wide" / "kept"), "x") << "an existing folder keeps what it holds";
}

TEST(PrivateFolder, ALinkOrAFileInItsPlaceIsRefused) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "elsewhere").c_str(), 0777), 0);
    ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / "link").c_str()), 0);
    const Status linked = makePrivateFolder(dir / "link");
    ASSERT_TRUE(linked);
    EXPECT_NE(linked->text.find("Not a directory"), std::string::npos) << linked->text;
    testing::spit(dir / "file", "x");
    EXPECT_TRUE(makePrivateFolder(dir / "file"));
    const Status noParent = makePrivateFolder(dir / "missing" / "veltrane");
    ASSERT_TRUE(noParent);
    EXPECT_TRUE(noParent->notFound);
}

TEST(PrivateFolder, AnotherUsersFolderIsRefused) {
    if (::getuid() != 0) GTEST_SKIP() << "only root can give a folder to another user here";
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "theirs").c_str(), 0700), 0);
    ASSERT_EQ(::chown((dir / "theirs").c_str(), 65534, 65534), 0);
    const Status refused = makePrivateFolder(dir / "theirs");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, "Папка принадлежит другому пользователю: " + (dir / "theirs").string());
}

TEST(ForwardPage, CarriesTheAddressEscapedForScriptAndLink) {
    EXPECT_EQ(forwardPage("http://127.0.0.1:4242/#abc-_XYZ"),
              "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
              "<meta name=\"referrer\" content=\"no-referrer\">\n<title>Велтрейн</title>\n"
              "<script>location.replace(\"http://127.0.0.1:4242/#abc-_XYZ\");</script>\n</head>\n<body>\n"
              "<p><a href=\"http://127.0.0.1:4242/#abc-_XYZ\">Открыть редактор Велтрейна</a></p>\n</body>\n</html>\n");
    const std::string hostile = forwardPage("http://x/#\"</script><b>&'\\\n");
    EXPECT_NE(hostile.find("location.replace(\"http://x/#\\u0022\\u003c/script\\u003e\\u003cb\\u003e\\u0026'\\u005c\\u000a\");"),
              std::string::npos)
        << hostile;
    EXPECT_NE(hostile.find("<a href=\"http://x/#&quot;&lt;/script&gt;&lt;b&gt;&amp;&#39;\\\n\">"), std::string::npos)
        << hostile;
}

TEST(ForwardPage, WrittenWithMode0600WhateverTheUmask) {
    TempDir dir;
    const std::filesystem::path page = dir / "editor.html";
    const mode_t old = ::umask(0);
    const Status written = writeForwardPage(page, "http://127.0.0.1:1/#k1");
    ::umask(old);
    ASSERT_FALSE(written) << written->text;
    EXPECT_EQ(modeOf(page), 0600u);
    EXPECT_NE(testing::slurp(page).find("#k1"), std::string::npos);
    ASSERT_EQ(::chmod(page.c_str(), 0644), 0);
    ASSERT_FALSE(writeForwardPage(page, "http://127.0.0.1:2/#k2"));
    EXPECT_EQ(modeOf(page), 0600u) << "a rewrite replaces the file, rights and all";
    EXPECT_EQ(testing::slurp(page).find("#k1"), std::string::npos);
    EXPECT_EQ(TempDir::list(dir.path()), (std::vector<std::string>{"editor.html"})) << "no temporary file left";
}

}  // namespace
}  // namespace veltrane
