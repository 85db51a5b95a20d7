#include "server/code_api.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "codes/cs2_export.h"
#include "codes/import.h"
#include "codes/limits.h"
#include "codes/overwatch.h"
#include "codes/valorant_export.h"
#include "codes/veltrane_code.h"
#include "model/displays.h"
#include "model/json.h"
#include "model/json_writer.h"
#include "model/letter_case.h"
#include "server/api.h"
#include "server/front.h"

namespace veltrane {

namespace {

// The answer of every code route: what it made, the profile or the code, under its name, and
// what the other side cannot carry.
template <class Made>
void answerMade(Response& response, std::string_view name, const Made& made, const std::vector<std::string>& lost) {
    std::string body;
    ObjectWriter(body).field(name, made).with("Lost", [&](std::string& o) { writeArray(o, lost); });
    json(response, std::move(body) + "\n");
}

// The profile an import made, or the import's own text.
void answerImported(Response& response, const Result<codes::Imported>& imported) {
    if (!imported) {
        plainText(response, 400, imported.error->text);
        return;
    }
    answerMade(response, "Profile", imported.value.profile, imported.value.lost);
}

// A Veltrane code carries the whole profile: the same record as the games' codes, nothing lost.
struct WholeCode {
    std::string code;
    std::vector<std::string> lost;
};

Result<WholeCode> veltraneCode(const Profile& profile, int /*monitorHeight*/) {
    Result<std::string> code = codes::encodeVeltrane(profile);
    return {{std::move(code.value), {}}, std::move(code.error)};
}

// The valid profile in the body made into a code by make(profile, monitor height), which
// answers a Result of a record with code and lost.
template <class Make>
void exportWith(App& app, const Request& request, Response& response, Make make) {
    Result<Profile> profile = parseProfile(request.body, Trailing::Ignore);
    if (request.bodyFailed || !profile || !valid(profile.value)) {
        plainText(response, 400, kTextBadProfile);
        return;
    }
    auto exported = make(profile.value, chosenMonitorHeight(app));
    if (!exported) {
        plainText(response, 422, exported.error->text);
        return;
    }
    answerMade(response, "Code", exported.value.code, exported.value.lost);
}

// One member of the Overwatch 2 values, its name in any letter case: a later duplicate wins,
// as in every other body.
[[nodiscard]] Status readOverwatchMember(const std::string& name, const JsonValue& value, codes::OverwatchReticle& r) {
    const auto number = [&](double& out) -> Status {
        if (!value.isNumber()) return Error{std::string(kTextBadProfile)};
        out = value.number();
        return {};
    };
    if (sameWord(name, "Type")) {
        std::optional<codes::OverwatchType> type =
            value.isString() ? codes::overwatchTypeNamed(value.string()) : std::nullopt;
        if (!type) return Error{std::string(kTextBadProfile)};
        r.type = *type;
        return {};
    }
    if (sameWord(name, "Color")) {
        std::optional<Color> color = value.isString() ? Color::of(value.string()) : std::nullopt;
        if (!color) return Error{std::string(kTextBadProfile)};
        r.color = color->rgb();
        return {};
    }
    if (sameWord(name, "Scale")) {
        if (!value.isBool()) return Error{std::string(kTextBadProfile)};
        r.scaleWithResolution = value.boolean();
        return {};
    }
    if (sameWord(name, "Thickness")) return number(r.thickness);
    if (sameWord(name, "Length")) return number(r.length);
    if (sameWord(name, "CenterGap")) return number(r.centerGap);
    if (sameWord(name, "Opacity")) return number(r.opacity);
    if (sameWord(name, "OutlineOpacity")) return number(r.outlineOpacity);
    if (sameWord(name, "DotSize")) return number(r.dotSize);
    if (sameWord(name, "DotOpacity")) return number(r.dotOpacity);
    return {};
}

Result<codes::OverwatchReticle> parseOverwatch(std::string_view body) {
    using R = Result<codes::OverwatchReticle>;
    Result<JsonValue> tree = parseJsonTree(body, Trailing::Ignore);
    if (!tree || !tree.value.isObject()) return R::fail(std::string(kTextBadProfile));
    codes::OverwatchReticle r;
    for (const JsonMember& member : tree.value.members())
        if (Status e = readOverwatchMember(member.first, member.second, r)) return R::fail(*e);
    return {r, {}};
}

}  // namespace

void importCode(App& app, const Request& request, Response& response) {
    // Read as the other routes read their bodies: member names in any letter case.
    Result<std::string> code = parseStringMember(request.body, "Code");
    if (request.bodyFailed || !code) {
        plainText(response, 400, kTextBadProfile);
        return;
    }
    answerImported(response, codes::importCode(code.value, chosenMonitorHeight(app)));
}

void exportCs2Code(App& app, const Request& request, Response& response) {
    exportWith(app, request, response, codes::exportCs2);
}

void exportValorantCode(App& app, const Request& request, Response& response) {
    exportWith(app, request, response, codes::exportValorant);
}

void exportVeltraneCode(App& app, const Request& request, Response& response) {
    exportWith(app, request, response, veltraneCode);
}

void importOverwatch(App& app, const Request& request, Response& response) {
    Result<codes::OverwatchReticle> values = parseOverwatch(request.body);
    if (request.bodyFailed || !values) {
        plainText(response, 400, kTextBadProfile);
        return;
    }
    answerImported(response, codes::overwatchProfile(values.value, chosenMonitorHeight(app)));
}

int chosenMonitorHeight(App& app) {
    Display chosen;
    {
        std::lock_guard lock(app.mu);
        chosen = chosenDisplay(app.displays, app.state.Monitor);
    }
    if (chosen.Height <= 0) return codes::kDefaultScreenHeight;
    return static_cast<int>(std::min<std::int64_t>(chosen.Height, 0xFFFF));
}

}  // namespace veltrane
