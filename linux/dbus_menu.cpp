/*
 * Serves the tray menu to desktop hosts over D-Bus. The constructor registers the handlers, which
 * look items up in actions_.menu and run inside dbusGuarded() so that failures become error
 * replies. GetLayout and the property calls all build their answers with propertiesOf(), which
 * also notes the check mark's state in shownAutostart_. aboutToShow() compares that note with the
 * current state and, on a difference, raises revision_ and signals the host to fetch the layout
 * again. Clicks travel the other way, through event() to actions_.clicked.
 */
#include "linux/dbus_menu.h"

#include <algorithm>
#include <string>

#include "linux/dbus_guard.h"

namespace veltrane {
namespace {

constexpr char kInterface[] = "com.canonical.dbusmenu";
constexpr char kInvalidArgs[] = "org.freedesktop.DBus.Error.InvalidArgs";
// The root stands for the menu itself and not for an entry, so handlers that accept it test for it
// apart from the trayEntry() lookup.
constexpr std::int32_t kRoot = 0;
// The protocol version whose layout (ia{sv}av) and events this menu speaks.
constexpr std::uint32_t kVersion = 3;

// Being an sdbus::Error, this passes through dbusGuarded() unchanged, and the caller sees
// InvalidArgs and not the general Failed.
[[noreturn]] void unknownId(std::int32_t id) {
    throw sdbus::Error(kInvalidArgs, "no menu item " + std::to_string(id));
}

// An empty list of names asks for every property, as the protocol defines it.
bool wanted(const std::vector<std::string>& names, const std::string& name) {
    return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The handlers capture `this`, so the menu must stay at its address for as long as object_ is
// registered.
DBusMenu::DBusMenu(sdbus::IConnection& connection, const TrayActions& actions)
    : actions_(actions), object_(sdbus::createObject(connection, kTrayMenuPath)) {
    using Ids = std::vector<std::int32_t>;
    using Names = std::vector<std::string>;
    object_->registerMethod("GetLayout")
        .onInterface(kInterface)
        .withInputParamNames("parentId", "recursionDepth", "propertyNames")
        .withOutputParamNames("revision", "layout")
        .implementedAs([this](std::int32_t parentId, std::int32_t depth, const Names& names) {
            return dbusGuarded([&] { return layout(parentId, depth, names); });
        });
    object_->registerMethod("GetGroupProperties")
        .onInterface(kInterface)
        .withInputParamNames("ids", "propertyNames")
        .withOutputParamNames("properties")
        .implementedAs([this](const Ids& ids, const Names& names) {
            return dbusGuarded([&] {
                std::vector<sdbus::Struct<std::int32_t, Properties>> result;
                // The root is put in by hand, since a request for every item includes it.
                Ids all{kRoot};
                for (const TrayEntry& entry : actions_.menu) all.push_back(entry.id);
                // An empty list asks for every item.
                for (std::int32_t id : ids.empty() ? all : ids)
                    if (id == kRoot || trayEntry(actions_.menu, id)) result.emplace_back(id, propertiesOf(id, names));
                return result;
            });
        });
    object_->registerMethod("GetProperty")
        .onInterface(kInterface)
        .withInputParamNames("id", "name")
        .withOutputParamNames("value")
        .implementedAs([this](std::int32_t id, const std::string& name) {
            return dbusGuarded([&] {
                // One name is asked for, so the map holds at most one value and begin() is that
                // value. A property left at its default is not in the map: asking for "enabled"
                // ends in the error below. An unknown id has already thrown inside propertiesOf().
                Properties properties = propertiesOf(id, {name});
                if (properties.empty()) throw sdbus::Error(kInvalidArgs, "no property " + name);
                return properties.begin()->second;
            });
        });
    object_->registerMethod("Event")
        .onInterface(kInterface)
        .withInputParamNames("id", "eventId", "data", "timestamp")
        .implementedAs([this](std::int32_t id, const std::string& eventId, const sdbus::Variant&, std::uint32_t) {
            dbusGuarded([&] { event(id, eventId); });
        });
    object_->registerMethod("EventGroup")
        .onInterface(kInterface)
        .withInputParamNames("events")
        .withOutputParamNames("idErrors")
        .implementedAs([this](const std::vector<sdbus::Struct<std::int32_t, std::string, sdbus::Variant, std::uint32_t>>& events) {
            return dbusGuarded([&] {
                Ids errors;
                for (const auto& e : events) {
                    // An unknown id is collected here instead of reaching event(), whose exception
                    // would drop the remaining events of the group.
                    if (!trayEntry(actions_.menu, e.get<0>())) errors.push_back(e.get<0>());
                    else event(e.get<0>(), e.get<1>());
                }
                return errors;
            });
        });
    object_->registerMethod("AboutToShow")
        .onInterface(kInterface)
        .withInputParamNames("id")
        .withOutputParamNames("needUpdate")
        .implementedAs([this](std::int32_t id) { return dbusGuarded([&] { return aboutToShow(id); }); });
    object_->registerMethod("AboutToShowGroup")
        .onInterface(kInterface)
        .withInputParamNames("ids")
        .withOutputParamNames("updatesNeeded", "idErrors")
        .implementedAs([this](const Ids& ids) {
            return dbusGuarded([&] {
                Ids updates, errors;
                for (std::int32_t id : ids) {
                    // As in EventGroup, unknown ids are reported beside the results, so one stale
                    // id does not fail the whole call. The root is accepted because a host asks
                    // about it before it opens the menu.
                    if (id != kRoot && !trayEntry(actions_.menu, id)) errors.push_back(id);
                    else if (aboutToShow(id)) updates.push_back(id);
                }
                return std::tuple<Ids, Ids>(updates, errors);
            });
        });
    object_->registerProperty("Version").onInterface(kInterface).withGetter([] { return kVersion; });
    object_->registerProperty("TextDirection").onInterface(kInterface).withGetter([] { return std::string("ltr"); });
    object_->registerProperty("Status").onInterface(kInterface).withGetter([] { return std::string("normal"); });
    object_->registerProperty("IconThemePath").onInterface(kInterface).withGetter([] { return Names{}; });
    object_->registerSignal("ItemsPropertiesUpdated")
        .onInterface(kInterface)
        .withParameters<std::vector<sdbus::Struct<std::int32_t, Properties>>,
                        std::vector<sdbus::Struct<std::int32_t, Names>>>("updatedProps", "removedProps");
    object_->registerSignal("LayoutUpdated").onInterface(kInterface).withParameters<std::uint32_t, std::int32_t>("revision", "parent");
    object_->registerSignal("ItemActivationRequested").onInterface(kInterface).withParameters<std::int32_t, std::uint32_t>("id", "timestamp");
    // The object is exported with what was registered up to here, so every method, property and
    // signal must be declared before this call.
    object_->finishRegistration();
}

// Only values other than the protocol's defaults are sent (type "standard", enabled and
// visible true, no toggle), as the protocol asks.
DBusMenu::Properties DBusMenu::propertiesOf(std::int32_t id, const std::vector<std::string>& names) {
    Properties properties;
    if (id == kRoot) {
        // Tells the host that the root has children to show as a submenu.
        if (wanted(names, "children-display")) properties["children-display"] = sdbus::Variant(std::string("submenu"));
        return properties;
    }
    const TrayEntry* entry = trayEntry(actions_.menu, id);
    if (!entry) unknownId(id);
    // A Variant carries its C++ type onto the bus, so the label is turned into a std::string to be
    // sent as a D-Bus string.
    if (wanted(names, "label")) properties["label"] = sdbus::Variant(std::string(entry->label));
    if (entry->checkmark) {
        // Asked anew on each call, since the setting can change outside the program. Without a
        // callback the mark reads as off.
        const bool on = actions_.autostartOn && actions_.autostartOn();
        shownAutostart_ = on;
        if (wanted(names, "toggle-type")) properties["toggle-type"] = sdbus::Variant(std::string("checkmark"));
        // The protocol wants a 32-bit integer here; a bool in the Variant would go out as another
        // D-Bus type.
        if (wanted(names, "toggle-state")) properties["toggle-state"] = sdbus::Variant(std::int32_t{on ? 1 : 0});
    }
    return properties;
}

std::tuple<std::uint32_t, DBusMenu::Node> DBusMenu::layout(std::int32_t parentId, std::int32_t depth,
                                                           const std::vector<std::string>& names) {
    // An unknown parentId throws here, before any child is built. An entry as parent gives a node
    // without children.
    Node node(parentId, propertiesOf(parentId, names), std::vector<sdbus::Variant>{});
    // Depth 0 is the parent alone and -1 everything; the menu has one level below the root.
    if (parentId == kRoot && depth != 0)
        for (const TrayEntry& entry : actions_.menu) {
            const std::int32_t id = entry.id;
            // Children are wrapped in Variants because the layout type cannot contain itself
            // directly. With a single level below the root, depths 1, 2 and -1 all give the same
            // tree.
            node.get<2>().emplace_back(Node(id, propertiesOf(id, names), std::vector<sdbus::Variant>{}));
        }
    return {revision_, std::move(node)};
}

// Hosts ask before each opening. The check mark is the one thing that changes, and only
// from outside (the click switches it through the program, a desktop's own settings may
// too): when it differs from what the host holds, a new revision makes the host fetch it.
bool DBusMenu::aboutToShow(std::int32_t id) {
    if (id != kRoot && !trayEntry(actions_.menu, id)) unknownId(id);
    // The answer depends on the check mark and not on which valid id was asked about.
    const bool on = actions_.autostartOn && actions_.autostartOn();
    if (shownAutostart_ == on) return false;
    // Stored before the signal, so further ids in the same AboutToShowGroup call find no
    // difference and the revision rises once per change.
    shownAutostart_ = on;
    // Raised first, so that the signal names the revision GetLayout will return: if the host holds
    // 4, it hears 5 and then fetches 5.
    ++revision_;
    object_->emitSignal("LayoutUpdated").onInterface(kInterface).withArguments(revision_, kRoot);
    return true;
}

// The id is checked before the event's kind, so even an ignored event fails for an unknown item.
// The callback runs inside the D-Bus call, and the host gets its reply only after it returns.
void DBusMenu::event(std::int32_t id, const std::string& eventId) {
    if (!trayEntry(actions_.menu, id)) unknownId(id);
    // "hovered", "opened" and "closed" ask nothing of the program.
    if (eventId == "clicked" && actions_.clicked) actions_.clicked(id);
}

}  // namespace veltrane
