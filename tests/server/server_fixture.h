#pragma once
// A running editor service over a fresh App whose state file lives in a temporary folder.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http_client.h"
#include "server/app.h"
#include "testing/temp_dir.h"

namespace veltrane::testing {

// A file of the editor as the build made it (the bundle's folder, which the program embeds).
std::filesystem::path editorBundle(std::string_view name);

// How long the service spares a new stranger, when a test needs another than the program's.
struct StrangersGrace {
    std::chrono::milliseconds firstBytes;
};

class ServiceFixture {
public:
    // Now: as serve starts it; OnDemand: as serveOnDemand leaves it, until begin().
    enum class Start { Now, OnDemand };
    // `onSend` also sees every name passed to app.send, on the thread that passed it;
    // `enteringHandler` becomes app.enteringHandler before the service starts.
    // `requestQueued` becomes app.requestQueued.
    explicit ServiceFixture(std::function<void(const std::string&)> onSend = {},
                            std::function<void(std::string_view)> enteringHandler = {},
                            std::function<void(std::string_view)> requestQueued = {}, Start start = Start::Now);
    explicit ServiceFixture(StrangersGrace grace);
    ~ServiceFixture();

    App app;
    TempDir dir;
    std::uint16_t port = 0;
    std::string key;
    std::string host;    // "127.0.0.1:PORT"
    std::string origin;  // "http://127.0.0.1:PORT"

    void stop();
    // The OnDemand service's begin.
    void begin() { begin_(); }
    // Names passed to app.send so far.
    std::vector<std::string> sent();
    // The names sent once there are at least `count` of them, or after two seconds.
    // Some are sent only after their answer has left.
    std::vector<std::string> sentAtLeast(std::size_t count);

    // The headers of an API request that passes the access check.
    std::vector<std::string> apiHeaders(std::vector<std::string> extra = {}) const;
    std::vector<std::string> hostHeader() const { return {"Host: " + host}; }
    std::optional<Reply> api(std::string_view method, std::string_view target, std::string_view body = {});

private:
    void prepare(std::function<void(const std::string&)> onSend, std::function<void(std::string_view)> enteringHandler,
                 std::function<void(std::string_view)> requestQueued);
    void start(Start start);

    std::function<void()> begin_ = [] {};
    std::function<void()> stop_;
    std::mutex sentLock_;
    std::condition_variable sentChanged_;
    std::vector<std::string> sent_;
};

}  // namespace veltrane::testing
