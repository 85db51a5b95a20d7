#pragma once
// The editor's warning line as the desktop program keeps it: one message per source, each
// replaced or cleared by what it speaks of, in a fixed order into App.notices (one each, with
// the page where the player acts on it, or "shortcuts": the editor's help on the desktop's own
// shortcuts).
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "server/app.h"

namespace veltrane {

enum class Warning {
    Compositor,  // no compositing manager: the crosshair loses its soft edges (X11)
    Session,     // a Wayland session delivers keys and buttons to an X client only in part
    Tray,        // no tray icon
    Browser,     // the editor could not be opened
    Aim,         // the aiming button cannot be read
    AimProfile,  // the profile chosen for aiming is gone: the everyday one stays while aiming
    Action,      // a hotkey's or tray item's action failed, where the system shows no box
    Autostart,   // the tray's autostart switch failed, likewise
};

class WarningLine {
public:
    // Sets one source's message; "" clears it. True when the line changed.
    bool set(Warning source, std::string text);
    const std::string& get(Warning source) const { return parts_[index(source)]; }
    // The messages in the order of Warning, one each (the service joins them for its older field).
    std::vector<Notice> notices() const;

private:
    static std::size_t index(Warning source) { return static_cast<std::size_t>(source); }
    std::array<std::string, 8> parts_;
};

}  // namespace veltrane
