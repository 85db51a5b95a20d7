#include "host_player.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "../testing/fake_hotkeys.h"

namespace veltrane::testing {
namespace {

// The host's one stand-in for the system's hotkeys, shared by the host's move and the
// shell's part that applyTestSettings plays.
struct System {
    std::mutex lock;
    FakeHotkeys hotkeys;
};
std::shared_ptr<System> hotkeySystem() {
    static const auto system = [] {
        auto made = std::make_shared<System>();
        if (const char* taken = std::getenv("VELTRANE_HOST_TAKEN")) {
            std::istringstream names(taken);
            for (std::string name; names >> name;)
                if (const auto combination = parseHotkey(name)) made->hotkeys.others.push_back(*combination);
        }
        return made;
    }();
    return system;
}

}  // namespace

PlayerHost testPlayerHost() {
    struct RunValue {
        std::mutex lock;
        AutostartStatus status{true, false, "", false, true, false};
    };
    auto run = std::make_shared<RunValue>();
    if (const char* moved = std::getenv("VELTRANE_HOST_MOVED")) run->status.other = moved;
    if (std::getenv("VELTRANE_HOST_STARTUP_DISABLED")) run->status.disabled = true;
    PlayerHost host;
    // The Linux program: no Game Bar output, and the desktop's own autostart.
    if (std::getenv("VELTRANE_HOST_LINUX")) {
        host.gameBar = false;
        host.system = "Linux";
        run->status.elevatedAvailable = false;
    }
    const bool elevatedAvailable = run->status.elevatedAvailable;
    host.readAutostart = [run] {
        std::lock_guard guard(run->lock);
        return run->status;
    };
    host.writeAutostart = [run, elevatedAvailable](bool on) -> Status {
        std::lock_guard guard(run->lock);
        run->status = {true, on, "", false, elevatedAvailable, false};
        return std::nullopt;
    };
    // The logon task's consent, refused when the test asks.
    host.writeElevatedAutostart = [run, elevatedAvailable](bool elevated) -> Status {
        if (std::getenv("VELTRANE_HOST_CONSENT_REFUSED"))
            return Error{"Windows не получил разрешения администратора (запрос отклонён)."};
        std::lock_guard guard(run->lock);
        run->status = {true, true, "", false, elevatedAvailable, elevated};
        return std::nullopt;
    };
    host.programs = [] { return std::vector<std::string>{"game.exe", "Notepad.exe"}; };
    host.moveHotkeys = [system = hotkeySystem()](const HotkeySlots& wanted) {
        std::lock_guard guard(system->lock);
        const HotkeySlots held = system->hotkeys.ours;
        return Result<HotkeyMove>{moveHotkeys(system->hotkeys, held, wanted), {}};
    };
    return host;
}

void applyTestSettings(PlayerSettings& player) {
    // The foreground game runs elevated: the shell finds it once aiming is on.
    player.aimBlocked = std::getenv("VELTRANE_HOST_ELEVATED_GAME") && !player.value.Aim.empty();
    const std::shared_ptr<System> system = hotkeySystem();
    std::lock_guard guard(system->lock);
    const HotkeySlots wanted = settingsHotkeys(player.value);
    const HotkeySlots held = system->hotkeys.ours;
    if (wanted == held) return;
    const HotkeyMove moved = moveHotkeys(system->hotkeys, held, wanted);
    player.hotkeys = hotkeyNames(moved.held);
    player.hotkeyWarning = refusedWarning(moved.refused);
}

}  // namespace veltrane::testing
