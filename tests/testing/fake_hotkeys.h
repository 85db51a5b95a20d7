#pragma once
// A stand-in for the system's hotkeys. Like RegisterHotKey it refuses a combination that any
// program holds, this one included; `others` stands for other programs. It also refuses an id
// already in use, where Windows would keep both combinations under it: a move must let go
// of an id before it registers it again. Every call is noted in `log` ("+T:Ctrl+Alt+K" registered, "!B:…" refused, "-T").
#include <algorithm>
#include <string>
#include <vector>

#include "model/hotkey_slots.h"

namespace veltrane::testing {

class FakeHotkeys : public HotkeyRegistry {
public:
    std::vector<Hotkey> others;       // held by other programs
    std::vector<Hotkey> grabbedOnce;  // another program takes these the moment they are let go
    HotkeySlots ours;
    std::string log;

    bool add(std::size_t slot, const Hotkey& combination) override {
        const bool busy = ours[slot] || std::find(ours.begin(), ours.end(), combination) != ours.end() ||
                          listed(others, combination);
        note(busy ? "!" : "+", slot, hotkeyName(combination));
        if (!busy) ours[slot] = combination;
        return !busy;
    }
    void remove(std::size_t slot) override {
        note("-", slot, "");
        if (ours[slot] && listed(grabbedOnce, *ours[slot])) others.push_back(*ours[slot]);
        ours[slot].reset();
    }

private:
    static bool listed(const std::vector<Hotkey>& list, const Hotkey& combination) {
        return std::find(list.begin(), list.end(), combination) != list.end();
    }
    void note(const char* what, std::size_t slot, const std::string& name) {
        if (!log.empty()) log += ' ';
        // The slot by its action's key's first letter: T for show/hide, B for the highlight.
        log += std::string(what) + kActions[slot].key.front() + (name.empty() ? "" : ":" + name);
    }
};

}  // namespace veltrane::testing
