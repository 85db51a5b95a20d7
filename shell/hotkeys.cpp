#include "shell/hotkeys.h"

#include "desktop/player_logic.h"

namespace veltrane {
namespace {

class SystemHotkeys final : public HotkeyRegistry {
public:
    explicit SystemHotkeys(HWND window) : window_(window) {}
    bool add(std::size_t slot, const Hotkey& combination) override {
        return RegisterHotKey(window_, hotkeyId(slot), combination.modifiers | MOD_NOREPEAT, combination.key) != 0;
    }
    void remove(std::size_t slot) override { UnregisterHotKey(window_, hotkeyId(slot)); }

private:
    HWND window_;
};

}  // namespace

HotkeyMove Hotkeys::move(HWND window, const HotkeyPair& wanted) {
    SystemHotkeys system(window);
    HotkeyMove moved = moveHotkeys(system, held_, wanted);
    held_ = moved.held;
    return moved;
}

void Hotkeys::unregisterAll(HWND window) {
    SystemHotkeys system(window);
    for (std::size_t slot = 0; slot < held_.size(); ++slot)
        if (held_[slot]) system.remove(slot);
    held_ = {};
}

}  // namespace veltrane
