// The only translation unit with Boost.Beast and Asio in it.
//
// Threads: one network thread runs every socket and timer operation, each connection on a
// strand of its own, so thousands of idle or slow connections cost no thread and never block
// one another. Request handlers run on two work queues, one for PNG imports and one for
// everything else, so a slow handler never holds up reading, timing out or answering on
// other connections, and an import never holds up a state read, a save or a preview. The
// live frame alone is answered on the network thread (Work::Inline in server/api.h).
#include "server/http_server.h"

#include <array>
#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <vector>

#include "model/letter_case.h"
#include "server/access_key.h"
#include "server/api.h"
#include "server/limits.h"
#include "server/serve.h"
#include "server/strangers.h"
#include "server/work_queue.h"

namespace veltrane {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using Parser = http::request_parser<http::string_body>;
using BeastResponse = http::response<http::string_body>;
using Strand = asio::strand<asio::io_context::executor_type>;

std::string text(beast::string_view view) { return std::string(view.data(), view.size()); }

void prepare(Parser& parser) {
    parser.header_limit(kHeaderLimit);
    // The limit depends on the route, known only once the header is in: see limitBody.
    parser.body_limit(boost::none);
}

bool expectsContinue(const Parser& parser) {
    auto expect = parser.get()[http::field::expect];
    return sameWord(std::string_view(expect.data(), expect.size()), "100-continue");
}

Request toRequest(Parser& parser, bool bodyFailed) {
    auto& message = parser.get();
    Request request;
    request.method = text(message.method_string());
    request.target = text(message.target());
    for (const auto& field : message) {
        request.headers.push_back({text(field.name_string()), text(field.value())});
    }
    if (!bodyFailed) request.body = std::move(message.body());
    request.bodyFailed = bodyFailed;
    return request;
}

// Decides, once the header is in, whether the body is read, and sets the route's body limit.
// False when the request is refused on its header alone or declares a length over its
// route's limit: then nothing of the body is read or reserved. Both the network and
// answerBytes take this one decision.
bool admitBody(const Site& site, Parser& parser) {
    if (parser.is_done()) return true;
    if (!keyed(site, toRequest(parser, true))) return false;
    const auto& message = parser.get();
    std::size_t limit = routeFor(text(message.method_string()), text(message.target())).bodyLimit;
    if (auto length = parser.content_length(); length && *length > limit) return false;
    parser.body_limit(limit);
    return true;
}

// How the answer to a parsed request is framed.
struct Framing {
    unsigned version = 11;
    bool keepAlive = false;
    bool head = false;
};

Framing framingOf(const Parser& parser, bool bodyFailed) {
    const auto& message = parser.get();
    return {message.version(), !bodyFailed && message.keep_alive(), message.method() == http::verb::head};
}

BeastResponse toBeast(Response&& response, const Framing& framing) {
    BeastResponse out;
    out.version(framing.version);
    out.result(static_cast<unsigned>(response.status));
    for (const Header& h : response.headers) out.insert(h.name, h.value);
    out.keep_alive(framing.keepAlive);
    if (framing.head) {
        out.content_length(response.body.size());
    } else {
        out.body() = std::move(response.body);
        out.prepare_payload();
    }
    return out;
}

// A parse error of the request itself, as opposed to the input running out.
bool malformed(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_method).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message &&
           ec != http::error::need_more && ec != http::error::need_buffer;
}

// Bytes asked of the socket at a time while a header comes in.
constexpr std::size_t kHeaderReadSize = 16384;

// The parser's own header limit leaves the request line out when the header arrives whole
// and counts it when it arrives in pieces; the service counts the whole header, exactly.
bool headerTooLarge(std::size_t headerBytes) { return headerBytes > kHeaderLimit; }

Response parseFailure(const beast::error_code& ec) {
    if (ec == http::error::header_limit) return refusal(431, "431 Request Header Fields Too Large");
    return refusal(400, "400 Bad Request");
}

class Connection;

class Service {
public:
    explicit Service(App& app) : app_(app) {}
    ~Service() { stop(); }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    Status listen();
    // The network thread starts with begin(); until then connections wait in the listener's
    // backlog. Both are called from the thread that calls stop().
    void prepare(Site site) { site_ = std::move(site); }
    void begin();
    void stop();
    std::uintptr_t listener() { return static_cast<std::uintptr_t>(acceptor_.native_handle()); }

    App& app() { return app_; }
    const Site& site() const { return site_; }
    WorkQueue& queueFor(Work work) { return work == Work::Import ? imports_ : quick_; }
    unsigned short port() const { return port_; }

    bool enlist(const std::shared_ptr<Connection>& connection);
    // The connection has sent a request with the run's key: it leaves the strangers.
    void trust(Connection* connection);
    void forget(Connection* connection);

private:
    void accept();
    void runNetwork();

    App& app_;
    Site site_;
    unsigned short port_ = 0;
    // Declared before the I/O context so that connections destroyed with it can still
    // leave the registry.
    std::mutex registryLock_;
    bool stopping_ = false;
    std::unordered_map<Connection*, std::weak_ptr<Connection>> connections_;
    std::list<Connection*> untrusted_;  // oldest first
    std::once_flag stopOnce_;
    std::once_flag beginOnce_;

    WorkQueue quick_{kQuickThreads, kThreadIdleLife};
    WorkQueue imports_{kImportThreads, kThreadIdleLife};
    asio::io_context io_{kNetworkThreads};
    tcp::acceptor acceptor_{asio::make_strand(io_)};
    // Made at the first failed accept: the first timer of the I/O context starts Asio's timer
    // thread on Windows, which costs about 1 MiB under Wine while the editor is never opened.
    std::optional<asio::steady_timer> acceptRetry_;
    std::vector<std::thread> network_;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(Service& service, Strand strand, tcp::socket socket)
        : service_(service),
          strand_(std::move(strand)),
          socket_(std::move(socket)),
          timer_(strand_),
          started_(Clock::now()) {}
    ~Connection() { service_.forget(this); }

    const Strand& strand() const { return strand_; }
    Clock::time_point opened() const { return started_; }
    void start() { beginRequest(started_); }
    void close();

    // Where the connection stands among the strangers; only under the registry's lock.
    std::optional<std::list<Connection*>::iterator> untrustedAt;
    // Bytes of an unfinished header that the connection holds.
    std::atomic<std::size_t> held{0};

private:
    enum class Phase { Idle, Header, Body, Busy, Writing, Lingering, Closed };

    void beginRequest(Clock::time_point start);
    void readHeader();
    void parseHeader();
    void onHeader(const beast::error_code& ec, std::size_t headerBytes);
    void readBody();
    void onBody(const beast::error_code& ec);
    void dispatch(bool bodyFailed);
    void write(Response response);
    void onWrite(const beast::error_code& ec);
    void runAfter();
    void awaitNext();
    void linger();
    void drain();
    void arm(Clock::time_point deadline);
    void onTimeout();

    Service& service_;
    Strand strand_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    Clock::time_point started_;
    beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    std::optional<BeastResponse> response_;
    std::function<void()> after_;  // the answer's follow-up, until it has run
    Phase phase_ = Phase::Header;
    Clock::time_point requestDeadline_;
    unsigned timerGeneration_ = 0;
    std::size_t headerBytes_ = 0;  // of the current request, taken by the parser so far
    Framing framing_;
    bool bodyUnread_ = false;
};

// What a lingering connection reads is thrown away, so every connection shares one place.
std::array<char, 16384>& discardBuffer() {
    thread_local std::array<char, 16384> buffer;
    return buffer;
}

void Connection::beginRequest(Clock::time_point start) {
    parser_.emplace();
    prepare(*parser_);
    bodyUnread_ = false;
    requestDeadline_ = start + kRequestTimeout;
    phase_ = Phase::Header;
    arm(start + kHeaderTimeout);
    headerBytes_ = 0;
    parseHeader();
}

// The header is read by hand rather than with Beast's read, so that what a stranger has
// sent so far is known while it waits: the service closes the one holding the most first.
void Connection::readHeader() {
    socket_.async_read_some(buffer_.prepare(kHeaderReadSize),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                if (self->phase_ == Phase::Closed) return;
                                if (ec) return self->close();  // gone before a whole header: no answer
                                self->buffer_.commit(n);
                                self->parseHeader();
                            });
}

void Connection::parseHeader() {
    beast::error_code ec;
    if (buffer_.size() > 0) {
        std::size_t used = parser_->put(buffer_.data(), ec);
        buffer_.consume(used);
        headerBytes_ += used;
    }
    if (buffer_.size() == 0 || ec == http::error::need_more) {
        if (!parser_->is_header_done()) {
            held.store(buffer_.size() + headerBytes_, std::memory_order_relaxed);
            return readHeader();
        }
        ec = {};
    }
    held.store(0, std::memory_order_relaxed);
    onHeader(ec, headerBytes_);
}

void Connection::onHeader(const beast::error_code& ec, std::size_t headerBytes) {
    if (phase_ == Phase::Closed) return;
    if (ec || headerTooLarge(headerBytes)) {
        if (ec && !malformed(ec)) return close();
        framing_ = Framing{};
        bodyUnread_ = true;
        return write(parseFailure(ec ? ec : beast::error_code(http::error::header_limit)));
    }
    arm(requestDeadline_);
    if (keyed(service_.site(), toRequest(*parser_, true))) service_.trust(this);
    if (!admitBody(service_.site(), *parser_)) {
        bodyUnread_ = true;
        return dispatch(true);
    }
    if (!expectsContinue(*parser_)) return readBody();
    static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    phase_ = Phase::Body;
    asio::async_write(socket_, asio::buffer(kContinue.data(), kContinue.size()),
                      [self = shared_from_this()](beast::error_code ec, std::size_t) {
                          if (self->phase_ == Phase::Closed) return;
                          if (ec) {
                              self->bodyUnread_ = true;
                              return self->dispatch(true);
                          }
                          self->readBody();
                      });
}

void Connection::readBody() {
    phase_ = Phase::Body;
    http::async_read(socket_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onBody(ec); });
}

void Connection::onBody(const beast::error_code& ec) {
    if (phase_ == Phase::Closed) return;
    if (ec) bodyUnread_ = true;
    dispatch(static_cast<bool>(ec));
}

void Connection::dispatch(bool bodyFailed) {
    ++timerGeneration_;
    timer_.cancel();
    phase_ = Phase::Busy;
    framing_ = framingOf(*parser_, bodyFailed);
    Request request = toRequest(*parser_, bodyFailed);
    const Work work = routeFor(request.method, request.target).work;
    if (work == Work::Inline) {
        write(handleRequest(service_.app(), service_.site(), request));
        return;
    }
    WorkQueue& queue = service_.queueFor(work);
    // The work guard keeps the network thread running until the answer is back on the
    // strand. A job dropped by the stop function releases both.
    const std::string target = service_.app().requestQueued ? request.target : std::string();
    const bool queued =
        queue.post([self = shared_from_this(), request = std::move(request), work = asio::make_work_guard(strand_)] {
            Response response = handleRequest(self->service_.app(), self->service_.site(), request);
            asio::post(self->strand_,
                       [self, response = std::move(response)]() mutable { self->write(std::move(response)); });
        });
    // A queue that is stopping drops the job, and with it this connection.
    if (queued && service_.app().requestQueued) service_.app().requestQueued(target);
}

void Connection::write(Response response) {
    after_ = std::move(response.then);
    if (phase_ == Phase::Closed) return runAfter();
    if (response.drop) return close();
    response_.emplace(toBeast(std::move(response), framing_));
    phase_ = Phase::Writing;
    // Writing has no time limit; only the stop function ends a write to a client that
    // does not read.
    http::async_write(socket_, *response_,
                      [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onWrite(ec); });
}

void Connection::onWrite(const beast::error_code& ec) {
    if (phase_ == Phase::Closed) return;
    response_.reset();
    runAfter();
    if (ec) return close();
    if (!framing_.keepAlive) return linger();
    if (buffer_.size() > 0) return beginRequest(Clock::now());
    awaitNext();
}

void Connection::awaitNext() {
    phase_ = Phase::Idle;
    // A large header or body has grown the buffer; an idle connection gives that back.
    if (buffer_.size() == 0) buffer_.shrink_to_fit();
    arm(Clock::now() + kIdleTimeout);
    socket_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
        if (self->phase_ == Phase::Closed) return;
        if (ec) return self->close();
        self->buffer_.commit(n);
        // The header and request limits of a follow-up request run from its first byte.
        self->beginRequest(Clock::now());
    });
}

// Ends our side, then reads and throws away what the client still sends for a short
// while: closing with unread bytes would reset the connection and could destroy the
// answer before the client has read it.
void Connection::linger() {
    phase_ = Phase::Lingering;
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    arm(Clock::now() + kLingerTimeout);
    drain();
}

void Connection::drain() {
    socket_.async_read_some(asio::buffer(discardBuffer()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (self->phase_ == Phase::Closed) return;
        if (ec) return self->close();
        self->drain();
    });
}

void Connection::arm(Clock::time_point deadline) {
    unsigned generation = ++timerGeneration_;
    timer_.expires_at(deadline);
    timer_.async_wait([self = shared_from_this(), generation](beast::error_code ec) {
        if (ec || generation != self->timerGeneration_ || self->phase_ == Phase::Closed) return;
        self->onTimeout();
    });
}

void Connection::onTimeout() {
    if (phase_ == Phase::Body) {
        // A body too slow to arrive still gets its route's answer, as a failed read.
        beast::error_code ignored;
        socket_.cancel(ignored);
        return;
    }
    close();
}

void Connection::close() {
    if (phase_ == Phase::Closed) return;
    phase_ = Phase::Closed;
    ++timerGeneration_;
    timer_.cancel();
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    service_.forget(this);
    runAfter();
}

void Connection::runAfter() {
    if (!after_) return;
    auto after = std::move(after_);
    after_ = nullptr;
    after();
}

Status Service::listen() {
    beast::error_code ec;
    tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), 0);
    // No address reuse: the port is the system's fresh choice and must stay ours alone.
    // Windows lets another socket bind the same address with SO_REUSEADDR unless the
    // first one asks for exclusive use.
    acceptor_.open(endpoint.protocol(), ec);
#ifdef _WIN32
    if (!ec) acceptor_.set_option(asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>(true), ec);
#endif
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (!ec) port_ = acceptor_.local_endpoint(ec).port();
    if (ec) {
        beast::error_code ignored;
        acceptor_.close(ignored);
        // The system's own text is English or, under MinGW, only "Unknown error (N)".
        return Error{noPortText(ec.value())};
    }
    return std::nullopt;
}

void Service::begin() {
    std::call_once(beginOnce_, [this] {
        {
            std::lock_guard lock(registryLock_);
            if (stopping_) return;
        }
        accept();
        for (int i = 0; i < kNetworkThreads; ++i) network_.emplace_back([this] { runNetwork(); });
    });
}

// An exception out of a socket or timer handler (an allocation that fails) ends that
// handler's connection only: the loop runs on for everyone else.
void Service::runNetwork() {
    for (;;) {
        try {
            io_.run();
            return;
        } catch (...) {
        }
    }
}

void Service::accept() {
    Strand strand = asio::make_strand(io_);
    acceptor_.async_accept(strand, [this, strand](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
        if (ec) {
            // Out of descriptors and the like: try again shortly instead of spinning.
            if (!acceptRetry_) acceptRetry_.emplace(acceptor_.get_executor());
            acceptRetry_->expires_after(std::chrono::milliseconds(100));
            acceptRetry_->async_wait([this](beast::error_code waitError) {
                if (!waitError && acceptor_.is_open()) accept();
            });
            return;
        }
        // An answer goes out in as many writes as its parts; without this, Nagle's algorithm holds
        // the last part back until the browser's delayed acknowledgement of the first one.
        beast::error_code noDelayError;
        socket.set_option(tcp::no_delay(true), noDelayError);
        auto connection = std::make_shared<Connection>(*this, strand, std::move(socket));
        if (enlist(connection)) asio::dispatch(connection->strand(), [connection] { connection->start(); });
        accept();
    });
}

bool Service::enlist(const std::shared_ptr<Connection>& connection) {
    std::vector<std::shared_ptr<Connection>> evicted;
    {
        std::lock_guard lock(registryLock_);
        if (stopping_) return false;
        connections_.emplace(connection.get(), connection);
        connection->untrustedAt = untrusted_.insert(untrusted_.end(), connection.get());
        if (untrusted_.size() > kUntrustedConnections) {
            std::vector<Stranger> strangers;
            std::vector<std::list<Connection*>::iterator> where;
            strangers.reserve(untrusted_.size());
            where.reserve(untrusted_.size());
            for (auto it = untrusted_.begin(); it != untrusted_.end(); ++it) {
                strangers.push_back({(*it)->opened(), (*it)->held.load(std::memory_order_relaxed)});
                where.push_back(it);
            }
            for (std::size_t position : strangersToClose(strangers, Clock::now(), app_.firstBytesGrace)) {
                Connection* chosen = *where[position];
                untrusted_.erase(where[position]);
                chosen->untrustedAt.reset();
                if (auto found = connections_.find(chosen); found != connections_.end()) {
                    if (auto alive = found->second.lock()) evicted.push_back(std::move(alive));
                }
            }
        }
    }
    for (auto& chosen : evicted) asio::post(chosen->strand(), [chosen] { chosen->close(); });
    return true;
}

void Service::trust(Connection* connection) {
    std::lock_guard lock(registryLock_);
    if (!connection->untrustedAt) return;
    untrusted_.erase(*connection->untrustedAt);
    connection->untrustedAt.reset();
}

void Service::forget(Connection* connection) {
    std::lock_guard lock(registryLock_);
    connections_.erase(connection);
    if (connection->untrustedAt) {
        untrusted_.erase(*connection->untrustedAt);
        connection->untrustedAt.reset();
    }
}

// Must not run on a service thread: it waits for them.
void Service::stop() {
    std::call_once(stopOnce_, [this] {
        // The lanes first: no request that waits starts once its connection is closed below.
        quick_.drop();
        imports_.drop();
        std::vector<std::shared_ptr<Connection>> open;
        {
            std::lock_guard lock(registryLock_);
            stopping_ = true;
            for (auto& [key, weak] : connections_) {
                if (auto connection = weak.lock()) open.push_back(std::move(connection));
            }
        }
        asio::post(acceptor_.get_executor(), [this] {
            beast::error_code ignored;
            acceptor_.close(ignored);
            if (acceptRetry_) acceptRetry_->cancel();
        });
        for (auto& connection : open) {
            asio::post(connection->strand(), [connection] { connection->close(); });
        }
        open.clear();
        if (network_.empty()) {
            beast::error_code ignored;
            acceptor_.close(ignored);
        }
        // One request already running finishes. Every socket is closed now or by the posts
        // above, so the network thread ends once the aborted operations and the answers of
        // those handlers have run.
        quick_.stop();
        imports_.stop();
        for (auto& thread : network_) thread.join();
    });
}

}  // namespace

std::string noPortText(int code) {
    return "Редактор не запустился: не удалось открыть порт на 127.0.0.1 (код " + std::to_string(code) +
           "). Закройте программы, которые держат много сетевых соединений, или перезагрузите компьютер, "
           "затем запустите Велтрейн снова.";
}

Result<Serving> serveOnDemand(App& app) {
    auto service = std::make_shared<Service>(app);
    if (Status error = service->listen()) return Result<Serving>::fail(*error);
    Result<std::string> key = makeAccessKey();
    if (!key) {
        service->stop();
        return Result<Serving>::fail(*key.error);
    }
    Site site = makeSite(service->port(), key.value);
    app.editorURL = site.origin + "/#" + key.value;
    service->prepare(std::move(site));
    return {Serving{[service] { service->begin(); }, [service] { service->stop(); }, service->listener()}, {}};
}

Result<std::function<void()>> serve(App& app) {
    Result<Serving> serving = serveOnDemand(app);
    if (!serving) return Result<std::function<void()>>::fail(*serving.error);
    serving.value.begin();
    return {std::move(serving.value.stop), {}};
}

std::string answerBytes(App& app, const Site& site, std::string_view raw) {
    std::string out;
    auto put = [&](Parser& parser, beast::error_code& ec) {
        std::size_t used = parser.put(asio::buffer(raw.data(), raw.size()), ec);
        raw.remove_prefix(used);
        return used;
    };
    auto send = [&](Response response, const Framing& framing) {
        std::ostringstream bytes;
        bytes << toBeast(std::move(response), framing);
        out += bytes.str();
    };
    while (!raw.empty()) {
        Parser parser;
        prepare(parser);
        beast::error_code ec;
        std::size_t headerBytes = 0;
        while (!parser.is_header_done() && !ec) headerBytes += put(parser, ec);
        if (ec == http::error::need_more) return out;  // the connection would time out
        if (!ec && headerTooLarge(headerBytes)) ec = http::error::header_limit;
        if (ec) {
            send(parseFailure(ec), Framing{});
            return out;
        }
        bool bodyFailed = !admitBody(site, parser);
        while (!bodyFailed && !parser.is_done()) {
            if (raw.empty()) {
                bodyFailed = true;  // the client stopped sending: a broken connection
                break;
            }
            std::size_t used = put(parser, ec);
            if (ec || used == 0) bodyFailed = true;
        }
        Framing framing = framingOf(parser, bodyFailed);
        Response response = handleRequest(app, site, toRequest(parser, bodyFailed));
        std::function<void()> after = std::move(response.then);
        if (response.drop) {
            if (after) after();
            return out;
        }
        send(std::move(response), framing);
        if (after) after();
        if (!framing.keepAlive) return out;
    }
    return out;
}

}  // namespace veltrane
