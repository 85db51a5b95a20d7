// A stand-in for the program's shell around the editor service, for the browser tests:
//   veltrane_host <data-folder> [--displays '<JSON array of Display>'] [--warning '<text>']... [--settings-warning '<text>']...
// The state file is <data-folder>/Veltrane/profiles.json. Prints the editor address as the
// first line and serves until standard input closes, SIGTERM or SIGINT arrive, or the
// editor asks to exit.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

#include "host_player.h"
#include "model/settings_file.h"
#include "model/state_file.h"
#include "server/app.h"
#include "server/serve.h"

namespace {

volatile std::sig_atomic_t signalled = 0;
void onSignal(int) { signalled = 1; }

std::mutex endLock;
std::condition_variable endSignal;
bool ended = false;

void end() {
    std::lock_guard lock(endLock);
    ended = true;
    endSignal.notify_all();
}

bool parseDisplays(const std::string& text, std::vector<veltrane::Display>& out) {
    auto document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_array()) return false;
    for (const auto& item : document) {
        if (!item.is_object()) return false;
        veltrane::Display d;
        d.ID = item.value("ID", std::string());
        d.Width = item.value("Width", std::int64_t{0});
        d.Height = item.value("Height", std::int64_t{0});
        d.Primary = item.value("Primary", false);
        d.Left = item.value("Left", std::int64_t{0});
        d.Top = item.value("Top", std::int64_t{0});
        out.push_back(std::move(d));
    }
    return true;
}

int usage() {
    std::cerr << "usage: veltrane_host <data-folder> [--displays '<JSON array>'] [--warning '<text>']... [--settings-warning '<text>']...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    veltrane::App app;
    app.path = std::filesystem::path(argv[1]) / "Veltrane" / "profiles.json";
    app.images.setStateFile(app.path);
    for (int i = 2; i < argc; i += 2) {
        std::string option = argv[i];
        if (i + 1 >= argc) return usage();
        if (option == "--displays") {
            if (!parseDisplays(argv[i + 1], app.displays)) {
                std::cerr << "--displays: not a JSON array of displays\n";
                return 2;
            }
        } else if (option == "--warning") {  // may repeat: one message each
            app.notices.push_back({argv[i + 1], ""});
        } else if (option == "--settings-warning") {  // one whose place is the settings page
            app.notices.push_back({argv[i + 1], "settings"});
        } else {
            return usage();
        }
    }
    veltrane::Result<veltrane::State> state = veltrane::readState(app.path);
    if (!state) {
        std::cerr << state.error->text << "\n";
        return 1;
    }
    app.state = std::move(state.value);
    app.player.path = app.path.parent_path() / "settings.json";
    app.player.host = veltrane::testing::testPlayerHost();
    veltrane::SettingsRead settings = veltrane::readSettings(app.player.path, app.player.host.system);
    app.player.value = std::move(settings.settings);
    app.player.fileWarning = std::move(settings.warning);
    veltrane::testing::applyTestSettings(app.player);
    // A foreground program a test names (VELTRANE_HOST_FOREGROUND): the rules pick what the
    // screen shows, as the desktop program's look does. Run at start and from send, which the
    // service calls with App::mu held.
    const auto lookAtForeground = [&app] {
        const char* program = std::getenv("VELTRANE_HOST_FOREGROUND");
        if (!program) return;
        const std::optional<std::size_t> index = veltrane::ruleProfile(app.player.value.Rules, program, app.state.Profiles);
        app.player.screenProfile = index ? static_cast<std::int64_t>(*index) : -1;
        app.player.screenProgram = index ? program : "";
    };
    lookAtForeground();
    app.send = [&app, lookAtForeground](const std::string& name) {
        if (name == "exit") end();
        if (name == "settings") veltrane::testing::applyTestSettings(app.player);
        if (name == "settings" || name == "refresh") lookAtForeground();
    };

    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    auto stop = veltrane::serve(app);
    if (!stop) {
        std::cerr << stop.error->text << "\n";
        return 1;
    }
    std::cout << app.editorURL << std::endl;

    std::thread([] {
        char buffer[256];
        while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        end();
    }).detach();

    {
        std::unique_lock lock(endLock);
        while (!ended && !signalled) endSignal.wait_for(lock, std::chrono::milliseconds(100));
    }
    stop.value();
    return 0;
}
