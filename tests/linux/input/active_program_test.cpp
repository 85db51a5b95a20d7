// gtest first: X.h defines None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "linux/active_program.h"

namespace veltrane {
namespace {

TEST(ProgramOfProcess, NativeAndWindowsPrograms) {
    const struct {
        const char* exe;
        std::vector<std::string> commandLine;
        const char* program;
    } cases[] = {
        {"/usr/bin/foo", {"/usr/bin/foo", "--bar"}, "foo"},
        {"/usr/bin/foo", {"foo"}, "foo"},
        {"/usr/bin/foo (deleted)", {"foo"}, "foo"},
        {"/usr/lib/firefox-esr/firefox-esr", {"/usr/lib/firefox-esr/firefox-esr", "-contentproc"}, "firefox-esr"},
        // Wine renames its process to the Windows path of the program it runs.
        {"/usr/lib/wine/wine64-preloader", {"C:\\Games\\Game.exe"}, "Game.exe"},
        {"/usr/lib/wine/wine-preloader", {"C:\\Program Files (x86)\\Old\\OLD.EXE", "-windowed"}, "OLD.EXE"},
        {"/home/p/.steam/debian-installation/steamapps/common/Proton 8.0/dist/bin/wine64-preloader",
         {"Z:\\home\\p\\.steam\\debian-installation\\steamapps\\common\\ELDEN RING\\Game\\eldenring.exe"},
         "eldenring.exe"},
        // Before Wine renames it: the loader with the program as an argument.
        {"/usr/lib/wine/wine64", {"/usr/lib/wine/wine64", "game.exe", "-x"}, "game.exe"},
        {"/usr/bin/wine", {"wine", "/home/p/games/Setup.exe"}, "Setup.exe"},
        // A Wine process without a program: the loader itself.
        {"/usr/lib/wine/wine64-preloader", {"/usr/lib/wine/wine64-preloader"}, "wine64-preloader"},
        // Another loader (an emulator, a Proton fork) running a Windows program.
        {"/usr/bin/box64", {"C:\\windows\\system32\\notepad.exe"}, "notepad.exe"},
        {"/usr/bin/box64", {"\\\\server\\share\\tool.exe"}, "tool.exe"},
        // A native program whose argument merely ends in .exe is itself.
        {"/usr/bin/foo", {"foo", "C:\\x\\bar.exe"}, "foo"},
        {"/usr/bin/foo", {"bar.exe"}, "foo"},
        // Steam's launchers stand for the game after their last "--"; Proton's script for the .exe.
        {"/home/p/.steam/steam/ubuntu12_32/reaper",
         {"/home/p/.steam/steam/ubuntu12_32/reaper", "SteamLaunch", "AppId=570", "--",
          "/home/p/.steam/steam/ubuntu12_32/steam-launch-wrapper", "--",
          "/home/p/.steam/steam/steamapps/common/dota 2 beta/game/bin/linuxsteamrt64/dota2", "-steam"},
         "dota2"},
        {"/usr/bin/bash",
         {"/bin/sh", "/home/p/.steam/steam/steamapps/common/SteamLinuxRuntime_sniper/_v2-entry-point",
          "--verb=waitforexitandrun", "--", "/home/p/games/cs2/game/cs2.sh", "-steam"},
         "cs2.sh"},
        {"/home/p/.steam/steam/ubuntu12_32/reaper",
         {"reaper", "SteamLaunch", "AppId=1245620", "--", "/usr/bin/python3",
          "/home/p/.steam/steam/steamapps/common/Proton 8.0/proton", "waitforexitandrun",
          "Z:\\home\\p\\games\\ELDEN RING\\eldenring.exe"},
         "eldenring.exe"},
        // A launcher with nothing after its "--", or none at all: itself.
        {"/home/p/.steam/steam/ubuntu12_32/reaper", {"reaper", "SteamLaunch", "--"}, "reaper"},
        {"/home/p/.steam/steam/ubuntu12_32/reaper", {"reaper", "SteamLaunch"}, "reaper"},
        // /proc/<pid>/exe unreadable (another user's process): the command line's name.
        {"", {"/opt/game/bin/game", "-a"}, "game"},
        {"", {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(programOfProcess(c.exe, c.commandLine), c.program) << c.exe;
}

}  // namespace
}  // namespace veltrane
