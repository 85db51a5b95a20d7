// The logon task's definition, the program it names, schtasks.exe's arguments and what the
// autostart switch shows with the task beside the Run value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/logon_task.h"

namespace veltrane {
namespace {

constexpr char kSid[] = "S-1-5-21-1004336348-1177238915-682003330-1001";

TEST(LogonTask, DefinitionStartsTheProgramElevatedAtThePlayersLogon) {
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
        "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
        "  <RegistrationInfo>\r\n"
        "    <Description>Велтрейн: запуск при входе в Windows с правами администратора</Description>\r\n"
        "  </RegistrationInfo>\r\n"
        "  <Triggers>\r\n"
        "    <LogonTrigger>\r\n"
        "      <Enabled>true</Enabled>\r\n"
        "      <UserId>S-1-5-21-1004336348-1177238915-682003330-1001</UserId>\r\n"
        "    </LogonTrigger>\r\n"
        "  </Triggers>\r\n"
        "  <Principals>\r\n"
        "    <Principal id=\"Author\">\r\n"
        "      <UserId>S-1-5-21-1004336348-1177238915-682003330-1001</UserId>\r\n"
        "      <LogonType>InteractiveToken</LogonType>\r\n"
        "      <RunLevel>HighestAvailable</RunLevel>\r\n"
        "    </Principal>\r\n"
        "  </Principals>\r\n"
        "  <Settings>\r\n"
        "    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\r\n"
        "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\r\n"
        "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\r\n"
        "    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>\r\n"
        "    <Priority>5</Priority>\r\n"
        "  </Settings>\r\n"
        "  <Actions Context=\"Author\">\r\n"
        "    <Exec>\r\n"
        "      <Command>C:\\Users\\Игрок\\AppData\\Local\\Programs\\R&amp;D &lt;1&gt; &#39;x&#39;\\Veltrane.exe</Command>\r\n"
        "      <Arguments>--autostart</Arguments>\r\n"
        "    </Exec>\r\n"
        "  </Actions>\r\n"
        "</Task>\r\n";
    EXPECT_EQ(logonTaskXml("C:\\Users\\Игрок\\AppData\\Local\\Programs\\R&D <1> 'x'\\Veltrane.exe", kSid), expected);
    EXPECT_EQ(logonTaskName(kSid), "Veltrane S-1-5-21-1004336348-1177238915-682003330-1001");
}

TEST(LogonTask, TheCommandReadBack) {
    struct Case {
        const char* name;
        std::string xml;
        std::optional<std::string> command;
    };
    const std::vector<Case> cases = {
        {"our own definition", logonTaskXml("C:\\Игры\\R&D\\Veltrane.exe", kSid), "C:\\Игры\\R&D\\Veltrane.exe"},
        {"as Task Scheduler gives it back, quoted",
         "<Task><Actions><Exec><Command>\"C:\\A B\\Veltrane.exe\"</Command></Exec></Actions></Task>",
         "C:\\A B\\Veltrane.exe"},
        {"entities of every kind", "<Exec><Command>&lt;&gt;&amp;&quot;&apos;&#39;&amp;amp;</Command></Exec>",
         "<>&\"''&amp;"},
        {"no action", "<Task><Actions/></Task>", std::nullopt},
        {"a command before any Exec is not the program", "<Command>x</Command>", std::nullopt},
        {"an unclosed command", "<Exec><Command>C:\\x.exe", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(logonTaskCommand(c.xml), c.command) << c.name;
}

TEST(LogonTask, SchtasksArguments) {
    EXPECT_EQ(schtasksCreate("Veltrane S-1-5-21-1", "C:\\Users\\Игрок\\AppData\\Local\\Veltrane\\logon-task.xml"),
              "/Create /TN \"Veltrane S-1-5-21-1\" /XML \"C:\\Users\\Игрок\\AppData\\Local\\Veltrane\\logon-task.xml\" /F");
    EXPECT_EQ(schtasksDelete("Veltrane S-1-5-21-1"), "/Delete /TN \"Veltrane S-1-5-21-1\" /F");
    EXPECT_EQ(schtasksCreate("Veltrane", "C:\\a\" /TN x.xml"), std::nullopt);
    EXPECT_EQ(schtasksCreate("Velt\"rane", "C:\\a.xml"), std::nullopt);
    EXPECT_EQ(schtasksDelete("\" /F /TN other"), std::nullopt);
}

TEST(LogonTask, TheSwitchWithTheTaskBesideTheRunValue) {
    constexpr char kExe[] = "C:\\Programs\\Veltrane\\Veltrane.exe";
    struct Case {
        const char* name;
        AutostartStatus plain;
        LogonTaskSeen task;
        AutostartStatus shown;
    };
    const std::vector<Case> cases = {
        {"neither", {true, false, "", false}, {false, std::nullopt}, {true, false, "", false, true, false}},
        {"the Run value only", {true, true, "", false}, {false, std::nullopt}, {true, true, "", false, true, false}},
        {"the task for this copy", {true, false, "", false}, {true, "c:\\programs\\veltrane\\VELTRANE.EXE"},
         {true, true, "", false, true, true}},
        {"a task that cannot be read", {true, false, "", false}, {true, std::nullopt}, {true, true, "", false, true, true}},
        {"the task beside a Run value switched off in Task Manager", {true, false, "", true}, {true, kExe},
         {true, true, "", false, true, true}},
        {"the task beside a Run value of another copy", {true, false, "D:\\Old\\Veltrane.exe", false}, {true, kExe},
         {true, true, "", false, true, true}},
        {"a task for another copy", {true, false, "", false}, {true, "D:\\Old\\Veltrane.exe"},
         {true, false, "D:\\Old\\Veltrane.exe", false, true, false}},
        {"a task for another copy beside this copy's Run value", {true, true, "", false}, {true, "D:\\Old\\Veltrane.exe"},
         {true, true, "", false, true, false}},
    };
    for (const Case& c : cases) {
        const AutostartStatus shown = withLogonTask(c.plain, c.task, kExe);
        EXPECT_EQ(shown.available, c.shown.available) << c.name;
        EXPECT_EQ(shown.on, c.shown.on) << c.name;
        EXPECT_EQ(shown.other, c.shown.other) << c.name;
        EXPECT_EQ(shown.disabled, c.shown.disabled) << c.name;
        EXPECT_EQ(shown.elevatedAvailable, c.shown.elevatedAvailable) << c.name;
        EXPECT_EQ(shown.elevated, c.shown.elevated) << c.name;
    }
}

}  // namespace
}  // namespace veltrane
