// gtest first: X.h defines None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "linux/autostart_entry.h"

#include "testing/temp_dir.h"

namespace veltrane {
namespace {

using testing::slurp;
using testing::spit;
using testing::TempDir;

TEST(AutostartEntry, PathFromTheEnvironment) {
    const struct {
        const char* configHome;
        const char* home;
        const char* path;
    } cases[] = {
        {nullptr, "/home/p", "/home/p/.config/autostart/veltrane.desktop"},
        {"", "/home/p", "/home/p/.config/autostart/veltrane.desktop"},
        {"/srv/cfg", "/home/p", "/srv/cfg/autostart/veltrane.desktop"},
        {"relative/cfg", "/home/p", "/home/p/.config/autostart/veltrane.desktop"},  // ignored, as the base spec says
        {"/srv/cfg", nullptr, "/srv/cfg/autostart/veltrane.desktop"},
    };
    for (const auto& c : cases) {
        const Result<std::filesystem::path> path = autostartEntryPath(c.configHome, c.home);
        ASSERT_TRUE(path) << c.path;
        EXPECT_EQ(path.value, c.path);
    }
    const Result<std::filesystem::path> none = autostartEntryPath(nullptr, nullptr);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error->text, "не задана домашняя папка (HOME): запуск вместе с системой не настроить.");
}

TEST(AutostartEntry, ExecQuotesThePath) {
    const struct {
        const char* path;
        const char* exec;  // as it stands in the file
    } cases[] = {
        {"/usr/bin/veltrane", R"("/usr/bin/veltrane" --autostart)"},
        {"/home/p/My Games/veltrane", R"("/home/p/My Games/veltrane" --autostart)"},
        {"/home/p/a\"b/veltrane", R"("/home/p/a\\"b/veltrane" --autostart)"},
        {"/home/p/100%/veltrane", R"("/home/p/100%%/veltrane" --autostart)"},
        {"/home/p/$HOME/`x`/veltrane", R"("/home/p/\\$HOME/\\`x\\`/veltrane" --autostart)"},
        {"/home/p/back\\slash/veltrane", R"("/home/p/back\\\\slash/veltrane" --autostart)"},
        {"/home/p/tab\there/veltrane", R"("/home/p/tab\there/veltrane" --autostart)"},
        {"/home/p/Игры/veltrane", R"("/home/p/Игры/veltrane" --autostart)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(autostartExec(c.path), c.exec) << c.path;
        EXPECT_EQ(execProgram(c.exec), c.path) << c.exec;
    }
}

TEST(AutostartEntry, ExecWrittenByOthers) {
    const struct {
        const char* exec;
        const char* program;
    } cases[] = {
        {"veltrane --autostart", "veltrane"},
        {"/opt/veltrane/veltrane", "/opt/veltrane/veltrane"},
        {"  \"/opt/v t/veltrane\"", "/opt/v t/veltrane"},
        {"/home/p/My\\sGames/veltrane --autostart", "/home/p/My"},  // \s is a space, which ends an unquoted word
        {"/usr/bin/other %U", "/usr/bin/other"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(execProgram(c.exec), c.program) << c.exec;
}

TEST(AutostartEntry, WritesReadsAndRemoves) {
    TempDir dir;
    const std::filesystem::path entry = dir / "config/autostart/veltrane.desktop";
    const std::string exe = "/home/p/My Games/veltrane";
    AutostartStatus status = readAutostartEntry(entry, exe);
    EXPECT_TRUE(status.available);
    EXPECT_FALSE(status.on);
    EXPECT_FALSE(status.disabled);
    EXPECT_EQ(status.other, "");

    ASSERT_FALSE(writeAutostartEntry(entry, exe, true));
    EXPECT_EQ(slurp(entry),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Veltrane\n"
              "Comment=Прицел поверх игр\n"
              "Exec=\"/home/p/My Games/veltrane\" --autostart\n"
              "Terminal=false\n");
    EXPECT_EQ(TempDir::list(entry.parent_path()), std::vector<std::string>{"veltrane.desktop"});
    status = readAutostartEntry(entry, exe);
    EXPECT_TRUE(status.on);
    EXPECT_FALSE(status.disabled);
    EXPECT_EQ(status.other, "");
    // The same entry does not start a copy elsewhere.
    status = readAutostartEntry(entry, "/usr/bin/veltrane");
    EXPECT_FALSE(status.on);
    EXPECT_EQ(status.other, exe);

    ASSERT_FALSE(writeAutostartEntry(entry, exe, false));
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_TRUE(std::filesystem::exists(entry.parent_path()));
    // Off again: nothing to delete is no error.
    EXPECT_FALSE(writeAutostartEntry(entry, exe, false));
}

// The written file read back: the value's escapes and the quoting's are undone once each, so a
// path that needs both (a backslash, a quote) still names this program.
TEST(AutostartEntry, EscapedPathsReadBackAsThisProgram) {
    TempDir dir;
    const std::filesystem::path entry = dir / "veltrane.desktop";
    for (const char* exe : {"/home/p/back\\slash/veltrane", "/home/p/a\"b/veltrane", "/home/p/$x/`y`/veltrane",
                            "/home/p/100%/veltrane", "/home/p/tab\there/veltrane", "/home/p/end\\/veltrane"}) {
        ASSERT_FALSE(writeAutostartEntry(entry, exe, true)) << exe;
        const AutostartStatus status = readAutostartEntry(entry, exe);
        EXPECT_TRUE(status.on) << exe;
        EXPECT_EQ(status.other, "") << exe;
    }
}

TEST(AutostartEntry, DesktopSwitchesReadAsOff) {
    TempDir dir;
    const std::filesystem::path entry = dir / "veltrane.desktop";
    const std::string exe = "/usr/bin/veltrane";
    const struct {
        const char* text;
        bool on;
        bool disabled;
        const char* other;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=\"/usr/bin/veltrane\" --autostart\nHidden=true\n", false, true, ""},
        {"[Desktop Entry]\nHidden = true\nExec = \"/usr/bin/veltrane\" --autostart\n", false, true, ""},
        {"[Desktop Entry]\nExec=\"/usr/bin/veltrane\" --autostart\nX-GNOME-Autostart-enabled=false\n", false, true, ""},
        {"[Desktop Entry]\nExec=\"/usr/bin/veltrane\" --autostart\nHidden=false\nX-GNOME-Autostart-enabled=true\n",
         true, false, ""},
        // Another group's keys are not the entry's.
        {"[Desktop Entry]\nExec=/usr/bin/veltrane --autostart\n[Desktop Action x]\nHidden=true\nExec=/bin/false\n",
         true, false, ""},
        {"# comment\n[Desktop Entry]\r\nExec=/usr/bin/veltrane\r\n", true, false, ""},
        {"[Desktop Entry]\nExec=\"/opt/old/veltrane\" --autostart\nHidden=true\n", false, true, "/opt/old/veltrane"},
        {"[Desktop Entry]\nExec=/opt/old/veltrane\n", false, false, "/opt/old/veltrane"},
        {"[Desktop Entry]\nName=Veltrane\n", false, false, ""},
        {"not a desktop entry at all", false, false, ""},
    };
    for (const auto& c : cases) {
        spit(entry, c.text);
        const AutostartStatus status = readAutostartEntry(entry, exe);
        EXPECT_TRUE(status.available) << c.text;
        EXPECT_EQ(status.on, c.on) << c.text;
        EXPECT_EQ(status.disabled, c.disabled) << c.text;
        EXPECT_EQ(status.other, c.other) << c.text;
    }
}

TEST(AutostartEntry, SwitchingOnOverridesTheDesktopsSwitch) {
    TempDir dir;
    const std::filesystem::path entry = dir / "veltrane.desktop";
    spit(entry, "[Desktop Entry]\nExec=\"/usr/bin/veltrane\" --autostart\nHidden=true\n");
    ASSERT_TRUE(readAutostartEntry(entry, "/usr/bin/veltrane").disabled);
    ASSERT_FALSE(writeAutostartEntry(entry, "/usr/bin/veltrane", true));
    const AutostartStatus status = readAutostartEntry(entry, "/usr/bin/veltrane");
    EXPECT_TRUE(status.on);
    EXPECT_FALSE(status.disabled);
    EXPECT_EQ(slurp(entry).find("Hidden"), std::string::npos);
}

TEST(AutostartEntry, AFolderThatCannotBeMadeIsAnError) {
    TempDir dir;
    // The folder is a file: nothing can be written below it (true for root too).
    spit(dir / "blocker", "x");
    const Status blocked = writeAutostartEntry(dir / "blocker/autostart/veltrane.desktop", "/usr/bin/veltrane", true);
    ASSERT_TRUE(blocked);
    EXPECT_FALSE(blocked->text.empty());
    EXPECT_EQ(slurp(dir / "blocker"), "x");
    EXPECT_EQ(TempDir::list(dir.path()), std::vector<std::string>{"blocker"});
}

}  // namespace
}  // namespace veltrane
