// Lenient reading of the records: a JSON document is parsed into a tree (key order kept),
// then each object's members are matched to fields without regard to letter case, in
// document order, so a later duplicate wins.
#include "model/json.h"
#include "model/json_reader.h"

namespace veltrane {
namespace {

using namespace json_reader;
using json_reader::read;  // one overload set with the record readers below

void read(const Json& j, Arm& a) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameWord(k, "On")) read(v, a.On);
        else if (sameWord(k, "Length")) read(v, a.Length);
        else if (sameWord(k, "Width")) read(v, a.Width);
        else if (sameWord(k, "Gap")) read(v, a.Gap);
    });
}

// A word that names no form or colour refuses the whole document, as any other wrong
// value type does. The empty text is the zero value: no colour, which valid() refuses.
template <class T>
T known(std::optional<T> value) {
    if (!value) throw TypeError("unknown word");
    return *value;
}

Color colorOf(const std::string& text) { return text.empty() ? Color() : known(Color::of(text)); }

// The words of a record are kept until its object ends and only then turned into values,
// so that a later duplicate wins over an unknown word before it, as for every other field.
void read(const Json& j, Layer& l) {
    std::string color(l.Color.text());
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameWord(k, "On")) read(v, l.On);
        else if (sameWord(k, "Size")) read(v, l.Size);
        else if (sameWord(k, "Width")) read(v, l.Width);
        else if (sameWord(k, "Color")) read(v, color);
    });
    l.Color = colorOf(color);
}

// A shorter array leaves the remaining arms zero; extra entries are dropped.
void read(const Json& j, std::array<Arm, 4>& arms) {
    if (j.isNull()) return;
    std::vector<Arm> list;
    readList(j, list, [](const Json& e, Arm& a) { read(e, a); });
    std::array<Arm, 4> result{};
    for (std::size_t i = 0; i < list.size() && i < result.size(); ++i) result[i] = list[i];
    arms = result;
}

void read(const Json& j, Profile& p) {
    std::string color(p.Color.text());
    std::string outlineColor(p.OutlineColor.text());
    std::string ringForm(formWord(p.RingForm));
    std::string armForm(formWord(p.ArmForm));
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameWord(k, "Name")) read(v, p.Name);
        else if (sameWord(k, "Color")) read(v, color);
        else if (sameWord(k, "OutlineColor")) read(v, outlineColor);
        else if (sameWord(k, "Arms")) read(v, p.Arms);
        else if (sameWord(k, "Dot")) read(v, p.Dot);
        else if (sameWord(k, "Ring")) read(v, p.Ring);
        else if (sameWord(k, "Angle")) read(v, p.Angle);
        else if (sameWord(k, "Outline")) read(v, p.Outline);
        else if (sameWord(k, "Opacity")) read(v, p.Opacity);
        else if (sameWord(k, "Rounded")) read(v, p.Rounded);
        else if (sameWord(k, "SquareDot")) read(v, p.SquareDot);
        else if (sameWord(k, "RingForm")) read(v, ringForm);
        else if (sameWord(k, "ArmForm")) read(v, armForm);
        else if (sameWord(k, "ImageID")) read(v, p.ImageID);
        else if (sameWord(k, "ImageSize")) read(v, p.ImageSize);
        else if (sameWord(k, "AnchorX")) read(v, p.AnchorX);
        else if (sameWord(k, "AnchorY")) read(v, p.AnchorY);
    });
    p.Color = colorOf(color);
    p.OutlineColor = colorOf(outlineColor);
    p.RingForm = known(ringFormOf(ringForm));
    p.ArmForm = known(armFormOf(armForm));
}

void read(const Json& j, std::vector<Profile>& profiles) {
    readList(j, profiles, [](const Json& e, Profile& p) { read(e, p); });
}

void read(const Json& j, State& s) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameWord(k, "Version")) read(v, s.Version);
        else if (sameWord(k, "Profiles")) read(v, s.Profiles);
        else if (sameWord(k, "Active")) read(v, s.Active);
        else if (sameWord(k, "Visible")) read(v, s.Visible);
        else if (sameWord(k, "GameBar")) read(v, s.GameBar);
        else if (sameWord(k, "Monitor")) read(v, s.Monitor);
        else if (sameWord(k, "X")) read(v, s.X);
        else if (sameWord(k, "Y")) read(v, s.Y);
    });
}

void read(const Json& j, ProfileRename& r) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameWord(k, "From")) read(v, r.From);
        else if (sameWord(k, "To")) read(v, r.To);
    });
}

void read(const Json& j, StateWrite& w) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameWord(k, "State")) read(v, w.state);
        else if (sameWord(k, "Revision")) read(v, w.revision);
        else if (sameWord(k, "Renames")) readList(v, w.renames, [](const Json& e, ProfileRename& r) { read(e, r); });
    });
}

struct LiveWrite {
    Profile profile;
};

void read(const Json& j, LiveWrite& w) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameWord(k, "Profile")) read(v, w.profile);
    });
}

// One string member of a request body, named at run time.
struct StringMember {
    std::string_view name;
    std::string value;
};

void read(const Json& j, StringMember& m) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameWord(k, m.name)) read(v, m.value);
    });
}

template <class T>
Result<T> parseRecord(std::string_view text, Trailing trailing, T value = {}) {
    if (Status error = readDocument(text, trailing, [&](const Json& j) { read(j, value); }))
        return Result<T>::fail(*error);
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

Result<Profile> parseLiveProfile(std::string_view text) {
    auto body = parseRecord<LiveWrite>(text, Trailing::Ignore);
    if (!body) return Result<Profile>::fail(*body.error);
    return {std::move(body.value.profile), {}};
}

Result<std::string> parseStringMember(std::string_view text, std::string_view name) {
    auto body = parseRecord<StringMember>(text, Trailing::Ignore, StringMember{name, {}});
    if (!body) return Result<std::string>::fail(*body.error);
    return {std::move(body.value.value), {}};
}

Result<std::string> parseAction(std::string_view text) { return parseStringMember(text, "Action"); }

namespace json_reader {

Status readDocument(std::string_view text, Trailing trailing, const std::function<void(const Json&)>& fill) {
    Result<JsonValue> tree = parseJsonTree(text, trailing);
    if (!tree) return tree.error;
    try {
        fill(tree.value);
    } catch (const std::exception& e) {
        return Error{e.what()};
    }
    return std::nullopt;
}

}  // namespace json_reader
}  // namespace veltrane
