#pragma once
#include <windows.h>

#include "model/hotkey_slots.h"

namespace veltrane {

// The global hotkeys, registered with the window under their action's id (hotkeyId) without
// auto-repeat. Window thread only: a hotkey belongs to the thread that registered it.
class SystemHotkeys final : public HotkeyRegistry {
public:
    explicit SystemHotkeys(HWND window) : window_(window) {}
    bool add(std::size_t slot, const Hotkey& combination) override;
    void remove(std::size_t slot) override;

private:
    HWND window_;
};

}  // namespace veltrane
