#include "server/api.h"

#include <chrono>
#include <mutex>
#include <utility>

#include "server/limits.h"

#include "images/png.h"
#include "library/library.h"
#include "model/json.h"
#include "model/json_writer.h"
#include "model/state_file.h"
#include "render/raster.h"
#include "server/code_api.h"
#include "server/limits_api.h"
#include "server/player_api.h"

namespace veltrane {

namespace {

// Visits every byte of the key whatever the first difference, so the time taken tells
// nothing about how much of a guess was right.
bool sameKey(const std::string& expected, const std::string* given) {
    if (given == nullptr || given->size() != expected.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        difference |= static_cast<unsigned char>(expected[i] ^ (*given)[i]);
    }
    return difference == 0;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Called with app.mu held.
std::string stateDocument(const App& app) {
    const std::string player = playerWarnings(app);
    std::string out;
    ObjectWriter(out)
        .with("Displays",
              [&](std::string& o) {
                  if (app.displays.empty()) o += "null";
                  else writeArray(o, app.displays);
              })
        .field("Revision", app.revision)
        .field("State", app.state)
        .field("Warning", trim((player.empty() ? "" : player + " ") + app.warnings + " " + app.drawError));
    return out + "\n";
}

// Called with app.mu held: the revision check, the save and the update form one step.
void writeState(App& app, const Request& request, Response& response) {
    Result<StateWrite> posted = parseStateWrite(request.body);
    if (request.bodyFailed || !posted || !valid(posted.value.state)) {
        plainText(response, 400, kTextBadState);
        return;
    }
    if (posted.value.revision != app.revision) {
        plainText(response, 409, kTextStale);
        return;
    }
    if (!renamesFit(app.state, posted.value.state, posted.value.renames)) {
        plainText(response, 400, kTextBadState);
        return;
    }
    if (addsDuplicateName(app.state, posted.value.state)) {
        plainText(response, 400, kTextNameTaken);
        return;
    }
    State next = std::move(posted.value.state);
    next.Visible = app.state.Visible;
    if (Status error = saveState(app.path, next)) {
        plainText(response, 500, std::string(kTextSaveFailed) + error->text);
        return;
    }
    State before = std::exchange(app.state, std::move(next));
    followProfileRenames(app, before, posted.value.renames);
    ++app.revision;
    app.live.end();  // the drag that led here is over: what is stored is what shows
    app.send("refresh");
    std::string body;
    writeJSON(body, app.revision);
    body += '\n';
    json(response, std::move(body));
}

// The PNG of `profile` as the overlay draws it, or the failure's text.
void answerPicture(App& app, const Profile& profile, Response& response) {
    Result<Image> frame = raster(app.images, false, profile);
    if (!frame) {
        plainText(response, 422, frame.error->text);
        return;
    }
    Result<std::string> png = encodeQuickPng(frame.value);
    if (!png) {
        plainText(response, 500, png.error->text);
        return;
    }
    response.status = 200;
    response.set("Content-Type", "image/png");
    response.body = std::move(png.value);
}

void preview(App& app, const Request& request, Response& response) {
    Result<Profile> profile = parseProfile(request.body, Trailing::Ignore);
    if (request.bodyFailed || !profile || !valid(profile.value)) {
        plainText(response, 400, kTextBadProfile);
        return;
    }
    answerPicture(app, profile.value, response);
}

// The stored active profile's picture, so that the editor can ask for its first picture beside
// its first state read instead of after it. The revision it was drawn from goes with it: the
// page takes the picture only for a state of that revision. Drawn outside the lock.
void previewActive(App& app, const Request&, Response& response) {
    Profile profile;
    std::int64_t revision = 0;
    {
        std::lock_guard lock(app.mu);
        profile = app.state.Profiles.at(static_cast<std::size_t>(app.state.Active));
        revision = app.revision;
    }
    answerPicture(app, profile, response);
    if (response.status == 200) response.set("X-Veltrane-Revision", std::to_string(revision));
}

// Shown at once and never saved: the state, its file and its revision stay as they are. A
// frame that comes while the window thread has not yet drawn the last one replaces it.
void showLive(App& app, const Request& request, Response& response) {
    Result<Profile> profile = parseLiveProfile(request.body);
    if (request.bodyFailed || !profile || !valid(profile.value)) {
        plainText(response, 400, kTextBadProfile);
        return;
    }
    if (app.live.offer({std::move(profile.value), std::chrono::steady_clock::now()})) app.send("refresh");
    response.status = 204;
}

void library(App&, const Request&, Response& response) {
    const Result<std::string>& document = libraryJSON();
    if (!document) {
        response.drop = true;
        return;
    }
    json(response, document.value);
}

void action(App& app, const Request& request, Response& response) {
    Result<std::string> name = parseAction(request.body);
    if (request.bodyFailed || !name) {
        plainText(response, 400, kTextBadAction);
        return;
    }
    if (const std::optional<Action> chosen = actionNamed(name.value)) {
        if (Status error = storeAction(app, *chosen)) {
            plainText(response, 500, error->text);
            return;
        }
        // The change is stored: the program shows it. An action that stores nothing runs there whole.
        app.send(actionRow(*chosen).changesState ? std::string("refresh") : name.value);
    } else if (name.value == "exit") {
        // Closing the program stops this service at once; the 204 must be out first.
        response.then = [&app] { app.send("exit"); };
    } else {
        plainText(response, 400, kTextBadAction);
        return;
    }
    response.status = 204;
}

void readState(App& app, const Request&, Response& response) { json(response, stateDocument(app)); }

void notFound(App&, const Request&, Response& response) { plainText(response, 404, kTextNotFound); }

// Every route under "/api/". The lock is taken before the handler runs and held until its
// answer is made.
constexpr Route kRoutes[] = {
    {"POST", "/api/images", Lock::None, kUploadLimit, Work::Import, Failure::Answer500, importPNG},
    {"GET", "/api/library", Lock::None, kJsonBodyLimit, Work::Quick, Failure::Drop, library},
    {"POST", "/api/preview", Lock::None, kJsonBodyLimit, Work::Quick, Failure::Answer500, preview},
    {"GET", "/api/preview", Lock::None, kJsonBodyLimit, Work::Quick, Failure::Answer500, previewActive},
    {"PUT", "/api/live", Lock::None, kJsonBodyLimit, Work::Inline, Failure::Answer500, showLive},
    {"POST", "/api/action", Lock::None, kJsonBodyLimit, Work::Quick, Failure::Answer500, action},
    {"GET", "/api/state", Lock::State, kJsonBodyLimit, Work::Quick, Failure::Answer500, readState},
    {"PUT", "/api/state", Lock::State, kJsonBodyLimit, Work::Quick, Failure::Answer500, writeState},
    {"POST", "/api/code", Lock::None, kJsonBodyLimit, Work::Quick, Failure::Answer500, importCode},
    {"POST", "/api/code/cs2", Lock::None, kJsonBodyLimit, Work::Quick, Failure::Answer500, exportCs2Code},
    {"POST", "/api/code/valorant", Lock::None, kJsonBodyLimit, Work::Quick, Failure::Answer500, exportValorantCode},
    {"POST", "/api/code/veltrane", Lock::None, kJsonBodyLimit, Work::Quick, Failure::Answer500, exportVeltraneCode},
    {"POST", "/api/code/overwatch", Lock::None, kJsonBodyLimit, Work::Quick, Failure::Answer500, importOverwatch},
    {"GET", "/api/settings", Lock::State, kJsonBodyLimit, Work::Quick, Failure::Answer500, readPlayerSettings},
    {"PUT", "/api/settings", Lock::None, kJsonBodyLimit, Work::Quick, Failure::Answer500, writePlayerSettings},
    {"PUT", "/api/autostart", Lock::None, kJsonBodyLimit, Work::Quick, Failure::Answer500, switchAutostart},
    {"GET", "/api/limits", Lock::None, kJsonBodyLimit, Work::Quick, Failure::Answer500, readLimits},
    {"GET", "/api/programs", Lock::None, kJsonBodyLimit, Work::Quick, Failure::Answer500, listPrograms},
};

// Any other method or path: answered under the state lock like the state routes.
constexpr Route kNoRoute{"", "", Lock::State, kJsonBodyLimit, Work::Quick, Failure::Answer500, notFound};

void run(const Route& route, App& app, const Request& request, Response& response) {
    if (app.enteringHandler) app.enteringHandler(route.path);
    if (route.lock == Lock::None) return route.handle(app, request, response);
    std::lock_guard lock(app.mu);
    route.handle(app, request, response);
}

}  // namespace

const Route& findRoute(std::string_view method, std::string_view path) {
    for (const Route& route : kRoutes) {
        if (route.method == method && route.path == path) return route;
    }
    return kNoRoute;
}

bool accessAllowed(const Site& site, const Request& request) {
    if (!sameKey(site.key, request.header("X-Veltrane-Key"))) return false;
    const std::string* origin = request.header("Origin");
    return origin == nullptr || origin->empty() || *origin == site.origin;
}

void handleApi(App& app, const Site& site, const Request& request, std::string_view path,
               Response& response) {
    response.set("Cache-Control", "no-store");
    if (!accessAllowed(site, request)) {
        plainText(response, 403, kTextForbidden);
        return;
    }
    const Route& route = findRoute(request.method, path);
    try {
        run(route, app, request, response);
    } catch (...) {
        // Nothing of a half-made answer is kept; the lock, if taken, is free again.
        response = Response{};
        protect(response);
        response.set("Cache-Control", "no-store");
        if (route.onFailure == Failure::Drop) {
            response.drop = true;
        } else {
            plainText(response, 500, kTextInternal);
        }
    }
}

}  // namespace veltrane
