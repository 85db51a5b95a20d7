// Which sessions the program takes for Wayland ones, from their environment.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "linux/session_kind.h"

namespace veltrane {
namespace {

TEST(SessionKind, WaylandFromItsDisplayOrTheSessionType) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        bool wayland;
    };
    const Case cases[] = {
        {"an X11 session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, false},
        {"nothing said", {}, false},
        {"GNOME on Wayland", {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {"a compositor started by hand sets only its display", {{"WAYLAND_DISPLAY", "wayland-1"}}, true},
        {"a Wayland session whose display was unset for the program", {{"XDG_SESSION_TYPE", "wayland"}}, true},
        {"an empty display name is none", {{"WAYLAND_DISPLAY", ""}, {"XDG_SESSION_TYPE", "x11"}}, false},
        {"the type is matched exactly", {{"XDG_SESSION_TYPE", "Wayland-ish"}}, false},
    };
    for (const Case& c : cases) {
        const auto lookup = [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(waylandSession(lookup), c.wayland) << c.name;
    }
}

}  // namespace
}  // namespace veltrane
