#include "server/player_api.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "model/hotkey.h"
#include "model/hotkey_refusal.h"
#include "model/hotkey_slots.h"
#include "model/json.h"
#include "model/json_writer.h"
#include "model/settings_file.h"
#include "server/api.h"
#include "server/front.h"

namespace veltrane {
namespace {

void writeAutostart(std::string& out, const AutostartStatus& status) {
    ObjectWriter(out)
        .field("Available", status.available)
        .field("On", status.on)
        .field("Other", status.other)
        .field("Disabled", status.disabled)
        .field("ElevatedAvailable", status.elevatedAvailable)
        .field("Elevated", status.elevated);
}

// The combinations that hold, by the actions' keys: {"Toggle": ..., "Beacon": ...}, "" for one
// that holds none; an action without a factory combination that holds none is left out.
void writeHotkeys(std::string& out, const HotkeyTexts& names) {
    ObjectWriter writer(out);
    for (std::size_t slot = 0; slot < kActions.size(); ++slot)
        if (!names[slot].empty() || kActions[slot].factory) writer.field(kActions[slot].key, names[slot]);
}

// Why a combination the write brings in cannot be a global hotkey; empty when none. One the
// stored settings already hold (a file from before the rule) is left to the player to change.
std::string newlyRefused(App& app, const Settings& next) {
    Settings stored;
    {
        std::lock_guard lock(app.mu);
        stored = app.player.value;
    }
    for (std::size_t slot = 0; slot < kActions.size(); ++slot) {
        const std::optional<Hotkey> combination = parseHotkey(next.Hotkeys[slot]);
        if (!combination || parseHotkey(stored.Hotkeys[slot]) == combination) continue;
        if (std::string refusal = hotkeyRefusal(*combination, app.player.host.system); !refusal.empty()) return refusal;
    }
    return {};
}

// With App::mu held: false, with the 409 answer, when the settings changed since the editor
// read them.
bool revisionHolds(const App& app, std::int64_t revision, Response& response) {
    if (revision == app.player.revision) return true;
    plainText(response, 409, kTextStale);
    return false;
}

// Once the hotkeys may have moved, the window thread applies what is stored, whatever the way
// out: the new settings after a write; otherwise (stale, a failed save, a fault) the stored
// pair comes back. Declared before App::mu is taken, so it takes it after that is let go.
struct ApplyStoredSettings {
    App& app;
    ~ApplyStoredSettings() {
        std::lock_guard lock(app.mu);
        app.send("settings");
    }
};

}  // namespace

void readPlayerSettings(App& app, const Request&, Response& response) {
    const AutostartStatus autostart = app.player.host.readAutostart();
    std::string out;
    {
        ObjectWriter(out)
            .with("Settings", [&](std::string& o) { writeSettings(o, app.player.value); })
            .field("Revision", app.player.revision)
            .with("Screen",
                  [&](std::string& o) {
                      ObjectWriter(o).field("Profile", app.player.screenProfile).field("Program", app.player.screenProgram);
                  })
            .with("Hotkeys", [&](std::string& o) { writeHotkeys(o, app.player.hotkeys); })
            .with("Autostart", [&](std::string& o) { writeAutostart(o, autostart); })
            .field("GameBar", app.player.host.gameBar)
            .field("System", app.player.host.system)
            .field("AimWarning", app.player.aimBlocked ? kTextAimBlocked : std::string_view());
    }
    json(response, std::move(out) + '\n');
}

// Runs without App::mu held by the route: the hotkeys move on the window thread, which takes
// App::mu for its refresh, so the wait for it happens with App::mu free. `writing` keeps
// settings writes apart meanwhile. A state write that follows a rename in the wait raises
// the revision, so the revision is checked again at the end: a stale write gets 409 then too,
// and the window thread puts the stored pair back.
void writePlayerSettings(App& app, const Request& request, Response& response) {
    Result<SettingsWrite> posted = parseSettingsWrite(request.body, app.player.host.system);
    if (request.bodyFailed || !posted || !valid(posted.value.settings)) {
        plainText(response, 400, kTextBadSettings);
        return;
    }
    Settings next = std::move(posted.value.settings);
    if (const std::string refusal = newlyRefused(app, next); !refusal.empty()) {
        plainText(response, 400, refusal);
        return;
    }
    std::lock_guard writing(app.player.writing);
    {
        std::lock_guard lock(app.mu);
        if (!revisionHolds(app, posted.value.revision, response)) return;
    }
    ApplyStoredSettings apply{app};
    Result<HotkeyMove> moved = app.player.host.moveHotkeys(settingsHotkeys(next));
    if (!moved) {
        plainText(response, 503, moved.error->text);
        return;
    }
    std::lock_guard lock(app.mu);
    if (!revisionHolds(app, posted.value.revision, response)) return;
    keepHeldHotkeys(next, app.player.value, moved.value.held, app.player.host.system);
    carryKept(next, app.player.value);
    if (Status error = saveSettings(app.player.path, next)) {
        plainText(response, 500, std::string(kTextSaveFailed) + error->text);
        return;
    }
    app.player.value = std::move(next);
    app.player.fileWarning.clear();  // the file now holds what the editor wrote
    app.player.saveWarning.clear();
    app.player.hotkeys = hotkeyNames(moved.value.held);
    app.player.hotkeyWarning = moved.value.warning;
    ++app.player.revision;
    std::string body;
    ObjectWriter(body)
        .field("Revision", app.player.revision)
        .with("Hotkeys", [&](std::string& o) { writeHotkeys(o, app.player.hotkeys); })
        .field("Warning", oneLine(app.player.hotkeyWarning));
    json(response, std::move(body) + "\n");
}

void switchAutostart(App& app, const Request& request, Response& response) {
    Result<AutostartWrite> write = parseAutostartWrite(request.body);
    if (request.bodyFailed || !write) {
        plainText(response, 400, kTextBadSettings);
        return;
    }
    const PlayerHost& host = app.player.host;
    // With the highest rights is a kind of being on: off is off either way.
    const Status failed = write.value.on && write.value.elevated ? host.writeElevatedAutostart(*write.value.elevated)
                                                                   : host.writeAutostart(write.value.on);
    if (Status error = failed) {
        plainText(response, 500, std::string(kTextAutostartFailed) + error->text);
        return;
    }
    std::string out;
    writeAutostart(out, app.player.host.readAutostart());
    json(response, std::move(out) + '\n');
}

void listPrograms(App& app, const Request&, Response& response) {
    std::string out;
    writeArray(out, app.player.host.programs());
    json(response, std::move(out) + "\n");
}

void followProfileRenames(App& app, const State& before, const std::vector<ProfileRename>& renames) {
    Settings next = app.player.value;
    if (!followRenames(before, app.state, renames, next)) return;
    if (Status error = saveSettings(app.player.path, next)) {
        // The rules stay as the file holds them (shown as broken where their profile is
        // gone), and the player learns why.
        app.player.saveWarning = std::string(kTextRulesNotSaved) + error->text;
        return;
    }
    app.player.value = std::move(next);
    app.player.saveWarning.clear();
    ++app.player.revision;
}

std::vector<Notice> warningBlock(const App& app) {
    std::vector<Notice> block;
    const auto add = [&block](std::string_view text, std::string_view place) {
        // A refused-combinations warning holds one line per combination.
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            const std::string_view line = text.substr(0, end);
            const bool seen = std::any_of(block.begin(), block.end(), [&](const Notice& n) { return n.text == line; });
            if (!line.empty() && !seen) block.push_back({std::string(line), place});
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        }
    };
    add(app.player.hotkeyWarning, "settings");
    add(app.player.fileWarning, "settings");
    add(app.player.saveWarning, "settings");
    if (app.player.aimBlocked) add(kTextAimBlocked, "settings");
    for (const Notice& notice : app.notices) add(notice.text, notice.place);
    add(app.drawError, "screen");
    return block;
}

}  // namespace veltrane
