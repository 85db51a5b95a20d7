#include "linux/status_notifier.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

#include "linux/dbus_guard.h"
#include "linux/dbus_menu.h"
#include "linux/tray_icon_pixmaps.h"
#include "linux/texts.h"

namespace veltrane {
namespace {

constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr char kWatcherInterface[] = "org.kde.StatusNotifierWatcher";
constexpr char kId[] = "veltrane";
// A watcher that does not answer in this time is treated as absent; start-up waits for it
// at most this long.
constexpr auto kCallTimeout = std::chrono::seconds(2);

using Pixmap = sdbus::Struct<std::int32_t, std::int32_t, std::vector<std::uint8_t>>;
// Icon name, icon pixmaps, title, description.
using ToolTip = sdbus::Struct<std::string, std::vector<Pixmap>, std::string, std::string>;

std::string nextBusName() {
    // Unique per item within the process, as the naming convention asks.
    static std::atomic<int> serial{0};
    return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
}

class StatusNotifier final : public Tray {
public:
    StatusNotifier(TrayActions actions, const std::vector<IconPixmap>& icon)
        : actions_(std::move(actions)), busName_(nextBusName()) {
        for (const IconPixmap& pixmap : icon) icon_.emplace_back(pixmap.width, pixmap.height, pixmap.argb);
    }

    ~StatusNotifier() override {
        if (looping_) connection_->leaveEventLoop();
        if (named_) {
            try {
                connection_->releaseName(busName_);
            } catch (const sdbus::Error&) {
                // Closing the connection below gives the name back all the same.
            }
        }
    }

    // Both throw sdbus::Error: the bus library reports every failure that way.
    void connect() { connection_ = sdbus::createSessionBusConnection(); }
    void start() {
        item_ = sdbus::createObject(*connection_, kItemPath);
        addItemInterface();
        menu_ = std::make_unique<DBusMenu>(*connection_, actions_);
        // The name comes after the objects, so that a watcher asking at once finds them.
        connection_->requestName(busName_);
        named_ = true;
        watcher_ = sdbus::createProxy(*connection_, kWatcherName, kWatcherPath);
        // Matched by the name itself, so that the thread wakes for no other name's change.
        watcherOwner_ = connection_->addMatch(
            std::string("type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                        "member='NameOwnerChanged',arg0='") + kWatcherName + "'",
            [this](sdbus::Message& message) { watcherChanged(message); });
        connection_->enterEventLoopAsync();
        looping_ = true;
        // Synchronous here, so the program knows at start whether a host shows the item.
        try {
            watcher_->callMethod("RegisterStatusNotifierItem")
                .onInterface(kWatcherInterface)
                .withTimeout(kCallTimeout)
                .withArguments(busName_);
            registered_ = true;
        } catch (const sdbus::Error&) {
            // No watcher yet: the match above registers when one appears.
        }
    }

    bool hostPresent() const override {
        if (!registered_) return false;
        try {
            sdbus::Variant host;
            watcher_->callMethod("Get")
                .onInterface("org.freedesktop.DBus.Properties")
                .withTimeout(kCallTimeout)
                .withArguments(std::string(kWatcherInterface), std::string("IsStatusNotifierHostRegistered"))
                .storeResultsTo(host);
            return host.containsValueOfType<bool>() && host.get<bool>();
        } catch (const sdbus::Error&) {
            return false;
        }
    }

    const std::string& busName() const override { return busName_; }

private:
    template <class F>
    void property(const char* name, F getter) {
        item_->registerProperty(name).onInterface(kItemInterface).withGetter(std::move(getter));
    }

    void addItemInterface() {
        const auto text = [](const char* value) { return [value] { return std::string(value); }; };
        property("Category", text("ApplicationStatus"));
        property("Id", text(kId));
        property("Title", text(texts::kCaption));
        property("Status", text("Active"));
        property("WindowId", [] { return std::int32_t{0}; });
        property("IconName", text(""));
        property("IconThemePath", text(""));
        property("IconPixmap", [this] { return icon_; });
        property("OverlayIconName", text(""));
        property("OverlayIconPixmap", [] { return std::vector<Pixmap>{}; });
        property("AttentionIconName", text(""));
        property("AttentionIconPixmap", [] { return std::vector<Pixmap>{}; });
        property("AttentionMovieName", text(""));
        property("ToolTip", [] { return ToolTip(std::string(), std::vector<Pixmap>{}, std::string(texts::kTrayTip), std::string()); });
        // false: a left click activates (opens the editor) and the menu is for the right one.
        property("ItemIsMenu", [] { return false; });
        property("Menu", [] { return sdbus::ObjectPath(kTrayMenuPath); });

        item_->registerMethod("Activate").onInterface(kItemInterface).withInputParamNames("x", "y").implementedAs(
            [this](std::int32_t, std::int32_t) {
                dbusGuarded([this] {
                    if (actions_.open) actions_.open();
                });
            });
        // The host shows the Menu itself; there is no menu of our own to pop up, and the
        // middle click and the wheel mean nothing here, as on Windows.
        item_->registerMethod("ContextMenu").onInterface(kItemInterface).withInputParamNames("x", "y").implementedAs(
            [](std::int32_t, std::int32_t) {});
        item_->registerMethod("SecondaryActivate").onInterface(kItemInterface).withInputParamNames("x", "y").implementedAs(
            [](std::int32_t, std::int32_t) {});
        item_->registerMethod("Scroll").onInterface(kItemInterface).withInputParamNames("delta", "orientation").implementedAs(
            [](std::int32_t, const std::string&) {});
        for (const char* signal : {"NewTitle", "NewIcon", "NewAttentionIcon", "NewOverlayIcon", "NewToolTip"})
            item_->registerSignal(signal).onInterface(kItemInterface);
        item_->registerSignal("NewStatus").onInterface(kItemInterface).withParameters<std::string>("status");
        item_->finishRegistration();
    }

    // On the bus thread. A watcher that starts (or restarts) after us has no list of items
    // yet: each item registers again.
    void watcherChanged(sdbus::Message& message) {
        try {
            std::string name, oldOwner, newOwner;
            message >> name >> oldOwner >> newOwner;
            if (name != kWatcherName) return;
            registered_ = false;
            if (newOwner.empty()) {
                if (actions_.shown) actions_.shown(false);
                return;
            }
            // Asynchronous: a watcher may read the item's properties before it answers, and
            // those calls are served by this very thread.
            watcher_->callMethodAsync("RegisterStatusNotifierItem")
                .onInterface(kWatcherInterface)
                .withTimeout(kCallTimeout)
                .withArguments(busName_)
                .uponReplyInvoke([this](const sdbus::Error* error) {
                    registered_ = error == nullptr;
                    if (actions_.shown) actions_.shown(registered_);
                });
        } catch (const sdbus::Error&) {
            // A malformed signal or a failed send: the next owner change tries again.
        }
    }

    TrayActions actions_;
    std::vector<Pixmap> icon_;
    std::string busName_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> item_;
    std::unique_ptr<DBusMenu> menu_;
    std::unique_ptr<sdbus::IProxy> watcher_;
    sdbus::Slot watcherOwner_;
    std::atomic<bool> registered_{false};
    bool named_ = false;
    bool looping_ = false;
};

}  // namespace

Result<std::unique_ptr<Tray>> startTray(TrayActions actions) {
    using Started = Result<std::unique_ptr<Tray>>;
    Result<std::vector<IconPixmap>> icon = trayIconPixmaps();
    if (!icon) return Started::fail(icon.error->text);
    auto tray = std::make_unique<StatusNotifier>(std::move(actions), icon.value);
    try {
        tray->connect();
    } catch (const sdbus::Error& e) {
        return Started::fail(texts::kNoSessionBus + e.getMessage());
    }
    try {
        tray->start();
    } catch (const sdbus::Error& e) {
        return Started::fail(texts::kTrayFailed + e.getMessage());
    }
    return {std::move(tray), {}};
}

}  // namespace veltrane
