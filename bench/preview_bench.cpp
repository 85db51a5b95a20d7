// The editor service end to end over loopback: a preview round trip for "Вектор" on one
// kept-alive connection against the editor page (a static file of 10 KB), throughput with
// 8 kept-alive clients, and resident memory idle and after 10,000 previews.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "images/png.h"
#include "model/json.h"
#include "model/profile.h"
#include "render/raster.h"
#include "server/app.h"
#include "server/serve.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Service {
    veltrane::App app;
    std::function<void()> stop;
    unsigned short port = 0;
    std::string host, key;

    Service() {
        auto dir = std::filesystem::temp_directory_path() / ("veltrane-bench-" + std::to_string(::getpid()));
        app.path = dir / "Veltrane" / "profiles.json";
        app.images.setStateFile(app.path);
        app.state = veltrane::defaults();
        auto started = veltrane::serve(app);
        if (!started) throw std::runtime_error(started.error->text);
        stop = started.value;
        std::size_t hash = app.editorURL.find("/#");
        host = app.editorURL.substr(7, hash - 7);
        key = app.editorURL.substr(hash + 2);
        port = static_cast<unsigned short>(std::stoi(host.substr(host.find(':') + 1)));
    }
    ~Service() { stop(); }
};

Service& service() {
    static Service instance;
    return instance;
}

// A blocking kept-alive client that reads answers by their Content-Length.
class Client {
public:
    explicit Client(unsigned short port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("connect");
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Client() { ::close(fd_); }

    // Sends a request and returns the status of its answer.
    int roundTrip(const std::string& request) {
        for (std::size_t sent = 0; sent < request.size();) {
            auto n = ::send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) throw std::runtime_error("send");
            sent += static_cast<std::size_t>(n);
        }
        std::size_t end;
        while ((end = pending_.find("\r\n\r\n")) == std::string::npos) fill();
        std::size_t at = pending_.find("Content-Length: ");
        std::size_t length = at < end ? std::stoul(pending_.substr(at + 16)) : 0;
        while (pending_.size() < end + 4 + length) fill();
        int status = std::stoi(pending_.substr(9, 3));
        pending_.erase(0, end + 4 + length);
        return status;
    }

private:
    void fill() {
        char buffer[65536];
        auto n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) throw std::runtime_error("recv");
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
    int fd_;
    std::string pending_;
};

std::string previewRequest() {
    Service& s = service();
    std::string body = veltrane::toJSON(veltrane::defaults().Profiles[1]);  // "Вектор"
    return "POST /api/preview HTTP/1.1\r\nHost: " + s.host + "\r\nX-Veltrane-Key: " + s.key +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string staticRequest() { return "GET / HTTP/1.1\r\nHost: " + service().host + "\r\n\r\n"; }

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void roundTrips(benchmark::State& state, const std::string& request) {
    Client client(service().port);
    std::vector<double> micros;
    for (auto _ : state) {
        auto start = Clock::now();
        if (client.roundTrip(request) != 200) state.SkipWithError("unexpected status");
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    state.counters["p50_us"] = percentile(micros, 0.50);
    state.counters["p99_us"] = percentile(micros, 0.99);
}

void BM_PreviewRoundTrip(benchmark::State& state) { roundTrips(state, previewRequest()); }
void BM_StaticRoundTrip(benchmark::State& state) { roundTrips(state, staticRequest()); }

// The same preview without the network: what the round trip cannot go below.
void BM_PreviewRenderAndEncodeOnly(benchmark::State& state) {
    veltrane::Profile vector = veltrane::defaults().Profiles[1];
    for (auto _ : state) {
        auto frame = veltrane::raster(service().app.images, false, vector);
        benchmark::DoNotOptimize(veltrane::encodeQuickPng(frame.value));
    }
}

// The two halves of that: drawing the frame, and its PNG (made as the service makes it).
void BM_PreviewRenderOnly(benchmark::State& state) {
    veltrane::Profile vector = veltrane::defaults().Profiles[1];
    for (auto _ : state) benchmark::DoNotOptimize(veltrane::raster(service().app.images, false, vector));
}

void BM_PreviewEncodeOnly(benchmark::State& state) {
    auto frame = veltrane::raster(service().app.images, false, veltrane::defaults().Profiles[1]);
    state.counters["width"] = frame.value.width;
    state.counters["height"] = frame.value.height;
    for (auto _ : state) benchmark::DoNotOptimize(veltrane::encodeQuickPng(frame.value));
}

// 8 clients on kept-alive connections, each sending previews back to back.
void BM_PreviewThroughput8Clients(benchmark::State& state) {
    constexpr int kClients = 8;
    constexpr int kPerClient = 500;
    const std::string request = previewRequest();
    for (auto _ : state) {
        std::vector<std::vector<double>> micros(kClients);
        std::vector<std::thread> threads;
        auto start = Clock::now();
        for (int c = 0; c < kClients; ++c) {
            threads.emplace_back([&, c] {
                Client client(service().port);
                for (int i = 0; i < kPerClient; ++i) {
                    auto t = Clock::now();
                    client.roundTrip(request);
                    micros[c].push_back(std::chrono::duration<double, std::micro>(Clock::now() - t).count());
                }
            });
        }
        for (auto& t : threads) t.join();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::vector<double> all;
        for (auto& m : micros) all.insert(all.end(), m.begin(), m.end());
        state.counters["req_per_s"] = kClients * kPerClient / seconds;
        state.counters["p50_us"] = percentile(all, 0.50);
        state.counters["p99_us"] = percentile(all, 0.99);
    }
}

double residentMiB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Resident memory of the whole process (service and this client) idle and after 10,000
// previews: growth would show a leak per request.
void BM_MemoryAfter10000Previews(benchmark::State& state) {
    const std::string request = previewRequest();
    for (auto _ : state) {
        Client client(service().port);
        client.roundTrip(request);
        double idle = residentMiB();
        for (int i = 0; i < 10'000; ++i) client.roundTrip(request);
        state.counters["idle_MiB"] = idle;
        state.counters["after_MiB"] = residentMiB();
    }
}

BENCHMARK(BM_StaticRoundTrip)->Iterations(5000);
BENCHMARK(BM_PreviewRenderAndEncodeOnly);
BENCHMARK(BM_PreviewRenderOnly);
BENCHMARK(BM_PreviewEncodeOnly);
BENCHMARK(BM_PreviewRoundTrip)->Iterations(5000);
BENCHMARK(BM_PreviewThroughput8Clients)->Iterations(1)->UseRealTime();
BENCHMARK(BM_MemoryAfter10000Previews)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
