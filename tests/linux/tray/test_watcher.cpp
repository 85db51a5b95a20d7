#include "test_watcher.h"

namespace veltrane::testing {
namespace {

constexpr char kName[] = "org.kde.StatusNotifierWatcher";
constexpr char kInterface[] = "org.kde.StatusNotifierWatcher";

}  // namespace

TestWatcher::TestWatcher(bool hostRegistered)
    : host_(hostRegistered), connection_(sdbus::createSessionBusConnection()) {
    object_ = sdbus::createObject(*connection_, "/StatusNotifierWatcher");
    object_->registerMethod("RegisterStatusNotifierItem")
        .onInterface(kInterface)
        .withInputParamNames("service")
        .implementedAs([this](const std::string& service) {
            {
                std::lock_guard lock(mutex_);
                items_.push_back(service);
            }
            changed_.notify_all();
            object_->emitSignal("StatusNotifierItemRegistered").onInterface(kInterface).withArguments(service);
        });
    object_->registerMethod("RegisterStatusNotifierHost")
        .onInterface(kInterface)
        .withInputParamNames("service")
        .implementedAs([](const std::string&) {});
    object_->registerProperty("IsStatusNotifierHostRegistered").onInterface(kInterface).withGetter([this] { return host_; });
    object_->registerProperty("RegisteredStatusNotifierItems").onInterface(kInterface).withGetter([this] {
        std::lock_guard lock(mutex_);
        return items_;
    });
    object_->registerProperty("ProtocolVersion").onInterface(kInterface).withGetter([] { return std::int32_t{0}; });
    object_->registerSignal("StatusNotifierItemRegistered").onInterface(kInterface).withParameters<std::string>();
    object_->finishRegistration();
    connection_->requestName(kName);
    connection_->enterEventLoopAsync();
}

TestWatcher::~TestWatcher() {
    connection_->leaveEventLoop();
    connection_->releaseName(kName);
}

std::vector<std::string> TestWatcher::registrations(std::size_t count, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return items_.size() >= count; });
    return items_;
}

}  // namespace veltrane::testing
