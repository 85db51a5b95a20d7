// Arbitrary bytes through the whole request path: the HTTP parser with its limits, the
// front (headers, Host check, static files) and every API route. A byte 0x01 in the input
// stands for the right Host and key headers, so the fuzzer reaches the routes behind them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "model/profile.h"
#include "server/app.h"
#include "server/http_server.h"

namespace {

constexpr unsigned short kPort = 40000;
const std::string kKey(43, 'k');

veltrane::App& fuzzApp() {
    static veltrane::App* app = [] {
        auto dir = std::filesystem::temp_directory_path() / ("veltrane-http-fuzz-" + std::to_string(::getpid()));
        auto* made = new veltrane::App;
        made->path = dir / "Veltrane" / "profiles.json";
        made->images.setStateFile(made->path);
        made->state = veltrane::defaults();
        return made;
    }();
    return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const veltrane::Site site = veltrane::makeSite(kPort, kKey);
    static const std::string access = "Host: " + site.listenAddress + "\r\nX-Veltrane-Key: " + kKey + "\r\n";
    std::string raw;
    raw.reserve(size + 128);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0x01) {
            raw += access;
        } else {
            raw += static_cast<char>(data[i]);
        }
    }
    veltrane::answerBytes(fuzzApp(), site, raw);
    return 0;
}
