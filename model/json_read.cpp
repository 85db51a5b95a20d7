// Lenient reading of the records: a JSON document is parsed into a tree (key order kept),
// then each object's members are matched to fields without regard to letter case, in
// document order, so a later duplicate wins.
#include <nlohmann/json.hpp>

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "model/json.h"

namespace veltrane {
namespace {

using Json = nlohmann::ordered_json;

struct TypeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// JSON null leaves a field as it was.
void read(const Json& j, bool& out) {
    if (j.is_null()) return;
    if (!j.is_boolean()) throw TypeError("expected a boolean");
    out = j.get<bool>();
}

void read(const Json& j, double& out) {
    if (j.is_null()) return;
    if (!j.is_number()) throw TypeError("expected a number");
    out = j.get<double>();
}

// Only integer literals fit an integer field: 1.0 or 1e2 are refused.
void read(const Json& j, std::int64_t& out) {
    if (j.is_null()) return;
    if (!j.is_number_integer() || (j.is_number_unsigned() && j.get<std::uint64_t>() > INT64_MAX))
        throw TypeError("expected an integer");
    out = j.get<std::int64_t>();
}

void read(const Json& j, std::string& out) {
    if (j.is_null()) return;
    if (!j.is_string()) throw TypeError("expected a string");
    out = j.get<std::string>();
}

template <class Fields>
void readObject(const Json& j, Fields&& fields) {
    if (j.is_null()) return;
    if (!j.is_object()) throw TypeError("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) fields(it.key(), it.value());
}

void read(const Json& j, Arm& a) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameKey(k, "On")) read(v, a.On);
        else if (sameKey(k, "Length")) read(v, a.Length);
        else if (sameKey(k, "Width")) read(v, a.Width);
        else if (sameKey(k, "Gap")) read(v, a.Gap);
    });
}

void read(const Json& j, Layer& l) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameKey(k, "On")) read(v, l.On);
        else if (sameKey(k, "Size")) read(v, l.Size);
        else if (sameKey(k, "Width")) read(v, l.Width);
        else if (sameKey(k, "Color")) read(v, l.Color);
    });
}

// A shorter array leaves the remaining arms zero; extra entries are dropped.
void read(const Json& j, std::array<Arm, 4>& arms) {
    if (j.is_null()) return;
    if (!j.is_array()) throw TypeError("expected an array");
    std::array<Arm, 4> result{};
    for (std::size_t i = 0; i < j.size(); ++i) {
        Arm a{};
        read(j[i], a);
        if (i < result.size()) result[i] = a;
    }
    arms = result;
}

void read(const Json& j, Profile& p) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameKey(k, "Name")) read(v, p.Name);
        else if (sameKey(k, "Color")) read(v, p.Color);
        else if (sameKey(k, "OutlineColor")) read(v, p.OutlineColor);
        else if (sameKey(k, "Arms")) read(v, p.Arms);
        else if (sameKey(k, "Dot")) read(v, p.Dot);
        else if (sameKey(k, "Ring")) read(v, p.Ring);
        else if (sameKey(k, "Angle")) read(v, p.Angle);
        else if (sameKey(k, "Outline")) read(v, p.Outline);
        else if (sameKey(k, "Opacity")) read(v, p.Opacity);
        else if (sameKey(k, "Rounded")) read(v, p.Rounded);
        else if (sameKey(k, "SquareDot")) read(v, p.SquareDot);
        else if (sameKey(k, "RingForm")) read(v, p.RingForm);
        else if (sameKey(k, "ArmForm")) read(v, p.ArmForm);
        else if (sameKey(k, "ImageID")) read(v, p.ImageID);
        else if (sameKey(k, "ImageSize")) read(v, p.ImageSize);
        else if (sameKey(k, "AnchorX")) read(v, p.AnchorX);
        else if (sameKey(k, "AnchorY")) read(v, p.AnchorY);
    });
}

void read(const Json& j, std::vector<Profile>& profiles) {
    if (j.is_null()) {
        profiles.clear();
        return;
    }
    if (!j.is_array()) throw TypeError("expected an array");
    std::vector<Profile> result(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) read(j[i], result[i]);
    profiles = std::move(result);
}

void read(const Json& j, State& s) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameKey(k, "Version")) read(v, s.Version);
        else if (sameKey(k, "Profiles")) read(v, s.Profiles);
        else if (sameKey(k, "Active")) read(v, s.Active);
        else if (sameKey(k, "Visible")) read(v, s.Visible);
        else if (sameKey(k, "GameBar")) read(v, s.GameBar);
        else if (sameKey(k, "Monitor")) read(v, s.Monitor);
        else if (sameKey(k, "X")) read(v, s.X);
        else if (sameKey(k, "Y")) read(v, s.Y);
    });
}

void read(const Json& j, StateWrite& w) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameKey(k, "State")) read(v, w.state);
        else if (sameKey(k, "Revision")) read(v, w.revision);
    });
}

// One string member of a request body, named at run time.
struct StringMember {
    std::string_view name;
    std::string value;
};

void read(const Json& j, StringMember& m) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameKey(k, m.name)) read(v, m.value);
    });
}

// Parses one JSON value; with Trailing::Ignore anything after it is left unread.
Result<Json> parseDocument(std::string_view text, Trailing trailing) {
    // The parser would skip a byte-order mark; JSON text has none.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return Result<Json>::fail("invalid character at the start of the text");
    try {
        if (trailing == Trailing::Reject) return {Json::parse(text.begin(), text.end()), {}};
        std::istringstream in{std::string(text)};
        Json j;
        in >> j;
        return {std::move(j), {}};
    } catch (const std::exception& e) {
        return Result<Json>::fail(e.what());
    }
}

template <class T>
Result<T> parseRecord(std::string_view text, Trailing trailing, T value = {}) {
    auto doc = parseDocument(text, trailing);
    if (!doc) return Result<T>::fail(*doc.error);
    try {
        read(doc.value, value);
    } catch (const std::exception& e) {
        return Result<T>::fail(e.what());
    }
    return {std::move(value), {}};
}

}  // namespace

Result<State> parseState(std::string_view text, Trailing trailing) { return parseRecord<State>(text, trailing); }

Result<Profile> parseProfile(std::string_view text, Trailing trailing) {
    return parseRecord<Profile>(text, trailing);
}

Result<StateWrite> parseStateWrite(std::string_view text) {
    return parseRecord<StateWrite>(text, Trailing::Ignore);
}

Result<std::string> parseStringMember(std::string_view text, std::string_view name) {
    auto body = parseRecord<StringMember>(text, Trailing::Ignore, StringMember{name, {}});
    if (!body) return Result<std::string>::fail(*body.error);
    return {std::move(body.value.value), {}};
}

Result<std::string> parseAction(std::string_view text) { return parseStringMember(text, "Action"); }

}  // namespace veltrane
