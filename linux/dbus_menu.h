#pragma once
// The tray menu on the bus (com.canonical.dbusmenu), the way a tray host asks for it: the
// layout with labels and the autostart check mark, and the events a click sends back.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

#include "linux/tray_actions.h"

namespace veltrane {

inline constexpr char kTrayMenuPath[] = "/MenuBar";

// Lives on the connection's event loop thread: every handler, and so every state change,
// runs there. Construction throws sdbus::Error like the library it wraps.
class DBusMenu {
public:
    DBusMenu(sdbus::IConnection& connection, const TrayActions& actions);
    DBusMenu(const DBusMenu&) = delete;
    DBusMenu& operator=(const DBusMenu&) = delete;

private:
    using Properties = std::map<std::string, sdbus::Variant>;
    using Node = sdbus::Struct<std::int32_t, Properties, std::vector<sdbus::Variant>>;

    Properties propertiesOf(std::int32_t id, const std::vector<std::string>& names);
    std::tuple<std::uint32_t, Node> layout(std::int32_t parentId, std::int32_t depth,
                                           const std::vector<std::string>& names);
    bool aboutToShow(std::int32_t id);
    void event(std::int32_t id, const std::string& eventId);

    const TrayActions& actions_;
    std::unique_ptr<sdbus::IObject> object_;
    std::uint32_t revision_ = 1;
    std::optional<bool> shownAutostart_;  // the check mark the host was last given
};

}  // namespace veltrane
