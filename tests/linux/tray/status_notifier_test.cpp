// The tray item on a private session bus, read and clicked the way a tray host does it,
// with a watcher of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

#include "linux/status_notifier.h"
#include "private_bus.h"
#include "test_watcher.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;
using testing::PrivateBus;
using testing::TestWatcher;

constexpr char kItem[] = "org.kde.StatusNotifierItem";
constexpr char kMenu[] = "com.canonical.dbusmenu";
constexpr auto kWait = 5s;

using Pixmap = sdbus::Struct<std::int32_t, std::int32_t, std::vector<std::uint8_t>>;
using ToolTip = sdbus::Struct<std::string, std::vector<Pixmap>, std::string, std::string>;
using Properties = std::map<std::string, sdbus::Variant>;
using Node = sdbus::Struct<std::int32_t, Properties, std::vector<sdbus::Variant>>;

// The program's side: what each callback was asked, from whichever thread.
class Recorder {
public:
    std::atomic<bool> autostart{false};
    std::atomic<int> shown{0}, gone{0};  // a later watcher took the item; the watcher went
    TrayActions actions() {
        return {trayMenu("Linux"),
                [this] { add("open"); },
                [this](int id) { add("item " + std::to_string(id)); },
                [this] { return autostart.load(); },
                [this](bool on) { ++(on ? shown : gone); }};
    }
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(calls_, {});
    }

private:
    void add(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

// A tray host's side: calls on the item and its menu by the item's bus name.
class Host {
public:
    explicit Host(const std::string& name)
        : connection_(sdbus::createSessionBusConnection()),
          item_(sdbus::createProxy(*connection_, name, "/StatusNotifierItem")),
          menu_(sdbus::createProxy(*connection_, name, "/MenuBar")),
          bus_(sdbus::createProxy(*connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus")) {}

    sdbus::Variant property(const std::string& name) { return item_->getProperty(name).onInterface(kItem); }
    void click(const std::string& method) { item_->callMethod(method).onInterface(kItem).withArguments(10, 20); }

    std::tuple<std::uint32_t, Node> layout() {
        std::uint32_t revision = 0;
        Node root;
        menu_->callMethod("GetLayout").onInterface(kMenu).withArguments(0, -1, std::vector<std::string>{}).storeResultsTo(revision, root);
        return {revision, root};
    }
    void event(std::int32_t id, const std::string& eventId) {
        menu_->callMethod("Event").onInterface(kMenu).withArguments(id, eventId, sdbus::Variant(std::int32_t{0}), std::uint32_t{0});
    }
    bool aboutToShow(std::int32_t id) {
        bool update = false;
        menu_->callMethod("AboutToShow").onInterface(kMenu).withArguments(id).storeResultsTo(update);
        return update;
    }
    bool owned(const std::string& name) {
        bool has = false;
        bus_->callMethod("NameHasOwner").onInterface("org.freedesktop.DBus").withArguments(name).storeResultsTo(has);
        return has;
    }

private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IProxy> item_, menu_, bus_;
};

std::string text(const Properties& properties, const std::string& name) {
    const auto found = properties.find(name);
    return found == properties.end() ? "(none)" : found->second.get<std::string>();
}

template <class Condition>
bool eventually(Condition condition) {
    for (auto until = std::chrono::steady_clock::now() + kWait; std::chrono::steady_clock::now() < until;) {
        if (condition()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

class TrayOnBus : public ::testing::Test {
protected:
    void SetUp() override {
        bus_ = std::make_unique<PrivateBus>();
        ASSERT_TRUE(bus_->ok()) << bus_->failure();
    }
    void TearDown() override { bus_.reset(); }

    std::unique_ptr<Tray> start() {
        Result<std::unique_ptr<Tray>> tray = startTray(recorder.actions());
        EXPECT_TRUE(tray) << tray.error->text;
        return std::move(tray.value);
    }

    Recorder recorder;

private:
    std::unique_ptr<PrivateBus> bus_;
};

TEST_F(TrayOnBus, RegistersWithTheWatcherAndShowsItsProperties) {
    TestWatcher watcher(true);
    std::unique_ptr<Tray> tray = start();
    ASSERT_TRUE(tray);
    EXPECT_TRUE(std::regex_match(tray->busName(), std::regex("org\\.kde\\.StatusNotifierItem-" + std::to_string(getpid()) + "-[0-9]+")))
        << tray->busName();
    // Registered before startTray returned, not some time later.
    EXPECT_EQ(watcher.registrations(1, 0ms), std::vector<std::string>{tray->busName()});
    EXPECT_TRUE(tray->hostPresent());

    Host host(tray->busName());
    const std::pair<const char*, const char*> texts[] = {
        {"Id", "veltrane"}, {"Title", "Велтрейн"}, {"Status", "Active"}, {"Category", "ApplicationStatus"}};
    for (const auto& [name, value] : texts) EXPECT_EQ(host.property(name).get<std::string>(), value) << name;
    EXPECT_FALSE(host.property("ItemIsMenu").get<bool>());
    EXPECT_EQ(host.property("Menu").get<sdbus::ObjectPath>(), "/MenuBar");
    const auto tip = host.property("ToolTip").get<ToolTip>();
    EXPECT_EQ(tip.get<2>(), "Велтрейн · открыть редактор");

    struct Size {
        std::int32_t width, height;
        std::size_t bytes;
        bool operator==(const Size&) const = default;
    };
    std::vector<Size> sizes;
    for (const Pixmap& pixmap : host.property("IconPixmap").get<std::vector<Pixmap>>())
        sizes.push_back({pixmap.get<0>(), pixmap.get<1>(), pixmap.get<2>().size()});
    EXPECT_EQ(sizes, (std::vector<Size>{{16, 16, 1024}, {22, 22, 1936}, {32, 32, 4096}, {48, 48, 9216}}));
    EXPECT_EQ(recorder.take(), std::vector<std::string>{});
}

TEST_F(TrayOnBus, AWatcherWithoutAHostIsNoHost) {
    TestWatcher watcher(false);
    std::unique_ptr<Tray> tray = start();
    ASSERT_TRUE(tray);
    EXPECT_EQ(watcher.registrations(1, 0ms), std::vector<std::string>{tray->busName()});
    EXPECT_FALSE(tray->hostPresent());
}

TEST_F(TrayOnBus, TheMenuHasTheProgramsItemsAndTheStoredCheckMark) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        recorder.autostart = stored;
        std::unique_ptr<Tray> tray = start();
        ASSERT_TRUE(tray);
        Host host(tray->busName());
        const auto [revision, root] = host.layout();
        EXPECT_EQ(root.get<0>(), 0);
        EXPECT_EQ(text(root.get<1>(), "children-display"), "submenu");
        struct Row {
            std::int32_t id;
            std::string label, toggleType;
            std::int32_t toggleState;
            bool operator==(const Row&) const = default;
        };
        std::vector<Row> items;
        for (const sdbus::Variant& child : root.get<2>()) {
            const Node node = child.get<Node>();
            const Properties& p = node.get<1>();
            const auto state = p.find("toggle-state");
            items.push_back({node.get<0>(), text(p, "label"), text(p, "toggle-type"),
                             state == p.end() ? -9 : state->second.get<std::int32_t>()});
            EXPECT_TRUE(node.get<2>().empty());
        }
        const std::vector<Row> expected = {
            {1, "Открыть редактор", "(none)", -9},
            {2, "Показать / скрыть прицел", "(none)", -9},
            {3, "Подсветить на 5 секунд", "(none)", -9},
            {4, "Следующий профиль", "(none)", -9},
            {5, "Предыдущий профиль", "(none)", -9},
            {6, "Запускать вместе с системой", "checkmark", stored ? 1 : 0},
            {7, "Выход", "(none)", -9},
        };
        EXPECT_EQ(items, expected);
    }
}

// The item hands each click's id to the program, which decides what it does.
TEST_F(TrayOnBus, AClickHandsOverExactlyItsItem) {
    std::unique_ptr<Tray> tray = start();
    ASSERT_TRUE(tray);
    Host host(tray->busName());
    struct Row {
        std::int32_t id;
        bool stored;
        std::string eventId;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {1, false, "clicked", {"item 1"}},
        {2, false, "clicked", {"item 2"}},
        {3, false, "clicked", {"item 3"}},
        {4, false, "clicked", {"item 4"}},
        {4, true, "clicked", {"item 4"}},
        {5, false, "clicked", {"item 5"}},
        {1, false, "hovered", {}},  // hovering and opening ask nothing
        {5, false, "opened", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + " " + row.eventId);
        recorder.autostart = row.stored;
        host.event(row.id, row.eventId);  // returns once the item has handled it
        EXPECT_EQ(recorder.take(), row.calls);
    }
    EXPECT_THROW(host.event(9, "clicked"), sdbus::Error);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{});
}

TEST_F(TrayOnBus, ALeftClickOpensTheEditorAndNoOtherClickDoesAnything) {
    std::unique_ptr<Tray> tray = start();
    ASSERT_TRUE(tray);
    Host host(tray->busName());
    host.click("Activate");
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"open"});
    host.click("SecondaryActivate");
    host.click("ContextMenu");
    EXPECT_EQ(recorder.take(), std::vector<std::string>{});
}

TEST_F(TrayOnBus, AFailingActionAnswersWithAnErrorAndTheItemLivesOn) {
    TrayActions actions = recorder.actions();
    actions.open = [] { throw std::runtime_error("open failed"); };
    actions.clicked = [record = actions.clicked](int id) {
        if (id == 2) throw std::runtime_error("toggle failed");
        record(id);
    };
    Result<std::unique_ptr<Tray>> tray = startTray(actions);
    ASSERT_TRUE(tray) << tray.error->text;
    Host host(tray.value->busName());
    const std::pair<std::string, std::function<void()>> calls[] = {
        {"open failed", [&] { host.click("Activate"); }},
        {"toggle failed", [&] { host.event(2, "clicked"); }},
    };
    for (const auto& [message, call] : calls) {
        try {
            call();
            ADD_FAILURE() << message << ": no error";
        } catch (const sdbus::Error& e) {
            EXPECT_EQ(e.getName(), "org.freedesktop.DBus.Error.Failed");
            EXPECT_EQ(e.getMessage(), message);
        }
    }
    host.event(3, "clicked");
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"item 3"});
}

TEST_F(TrayOnBus, AChangedCheckMarkMakesTheHostFetchTheMenuAgain) {
    std::unique_ptr<Tray> tray = start();
    ASSERT_TRUE(tray);
    Host host(tray->busName());
    const std::uint32_t first = std::get<0>(host.layout());
    EXPECT_FALSE(host.aboutToShow(0));
    recorder.autostart = true;  // the click's switch reached the file
    EXPECT_TRUE(host.aboutToShow(0));
    const auto [second, root] = host.layout();
    EXPECT_EQ(second, first + 1);
    // The sixth item, after the four actions and «Открыть редактор»: «Запускать вместе с системой».
    EXPECT_EQ(root.get<2>()[5].get<Node>().get<1>().at("toggle-state").get<std::int32_t>(), 1);
    EXPECT_FALSE(host.aboutToShow(0));
}

TEST_F(TrayOnBus, AWatcherThatComesLaterGetsTheRegistrationEachTime) {
    std::unique_ptr<Tray> tray = start();
    ASSERT_TRUE(tray);
    EXPECT_FALSE(tray->hostPresent());
    // The second round is a watcher that restarts: its list of items starts empty.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TestWatcher watcher(true);
        EXPECT_EQ(watcher.registrations(1, kWait), std::vector<std::string>{tray->busName()});
        EXPECT_TRUE(eventually([&] { return tray->hostPresent(); }));
        // The program is told, so that its warning line stops saying there is no tray.
        EXPECT_TRUE(eventually([&] { return recorder.shown == round + 1; })) << recorder.shown;
    }
    EXPECT_TRUE(eventually([&] { return !tray->hostPresent(); }));
    EXPECT_TRUE(eventually([&] { return recorder.gone == 2; })) << recorder.gone;
}

TEST_F(TrayOnBus, WithoutAWatcherTheItemStillServes) {
    std::unique_ptr<Tray> tray = start();
    ASSERT_TRUE(tray);
    EXPECT_FALSE(tray->hostPresent());
    Host host(tray->busName());
    EXPECT_EQ(host.property("Id").get<std::string>(), "veltrane");
    host.click("Activate");
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"open"});
}

TEST_F(TrayOnBus, StoppingGivesTheBusNameBack) {
    std::unique_ptr<Tray> tray = start();
    ASSERT_TRUE(tray);
    const std::string name = tray->busName();
    Host host(name);
    EXPECT_TRUE(host.owned(name));
    tray.reset();
    EXPECT_FALSE(host.owned(name));
}

TEST(TrayWithoutBus, IsAnErrorWithItsReason) {
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = old ? old : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/veltrane-test-bus", 1);
    Result<std::unique_ptr<Tray>> tray = startTray({});
    if (old) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_FALSE(tray);
    EXPECT_EQ(tray.error->text.rfind("Нет подключения к сеансовой шине D-Bus: ", 0), 0u) << tray.error->text;
}

}  // namespace
}  // namespace veltrane
