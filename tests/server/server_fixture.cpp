#include "server_fixture.h"

#include <chrono>
#include <stdexcept>

#include "model/profile.h"
#include "server/serve.h"

namespace veltrane::testing {

std::filesystem::path editorBundle(std::string_view name) { return std::filesystem::path(VELTRANE_EDITOR_BUNDLE) / name; }

ServiceFixture::ServiceFixture(std::function<void(const std::string&)> onSend,
                               std::function<void(std::string_view)> enteringHandler,
                               std::function<void(std::string_view)> requestQueued, Start start) {
    prepare(std::move(onSend), std::move(enteringHandler), std::move(requestQueued));
    this->start(start);
}

ServiceFixture::ServiceFixture(StrangersGrace grace) {
    prepare({}, {}, {});
    app.firstBytesGrace = grace.firstBytes;
    start(Start::Now);
}

void ServiceFixture::prepare(std::function<void(const std::string&)> onSend,
                             std::function<void(std::string_view)> enteringHandler,
                             std::function<void(std::string_view)> requestQueued) {
    app.enteringHandler = std::move(enteringHandler);
    app.requestQueued = std::move(requestQueued);
    app.path = dir.path() / "Veltrane" / "profiles.json";
    app.images.setStateFile(app.path);
    app.state = defaults();
    app.send = [this, onSend = std::move(onSend)](const std::string& name) {
        {
            std::lock_guard lock(sentLock_);
            sent_.push_back(name);
        }
        sentChanged_.notify_all();
        if (onSend) onSend(name);
    };
}

void ServiceFixture::start(Start start) {
    auto started = serveOnDemand(app);
    if (!started) throw std::runtime_error(started.error->text);
    stop_ = std::move(started.value.stop);
    begin_ = std::move(started.value.begin);
    if (start == Start::Now) begin_();
    // "http://127.0.0.1:PORT/#KEY"
    const std::string& url = app.editorURL;
    std::size_t hash = url.find("/#");
    origin = url.substr(0, hash);
    host = origin.substr(7);
    key = url.substr(hash + 2);
    port = static_cast<std::uint16_t>(std::stoi(host.substr(host.find(':') + 1)));
}

ServiceFixture::~ServiceFixture() { stop(); }

void ServiceFixture::stop() {
    if (stop_) {
        stop_();
        stop_ = nullptr;
    }
}

std::vector<std::string> ServiceFixture::sent() {
    std::lock_guard lock(sentLock_);
    return sent_;
}

std::vector<std::string> ServiceFixture::sentAtLeast(std::size_t count) {
    std::unique_lock lock(sentLock_);
    sentChanged_.wait_for(lock, std::chrono::seconds(2), [&] { return sent_.size() >= count; });
    return sent_;
}

std::vector<std::string> ServiceFixture::apiHeaders(std::vector<std::string> extra) const {
    std::vector<std::string> headers{"Host: " + host, "X-Veltrane-Key: " + key};
    headers.insert(headers.end(), extra.begin(), extra.end());
    return headers;
}

std::optional<Reply> ServiceFixture::api(std::string_view method, std::string_view target, std::string_view body) {
    return request(port, method, target, apiHeaders(), body);
}

}  // namespace veltrane::testing
