#include "model/kept_fields.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "model/json.h"

namespace veltrane {
namespace {

void writeValue(std::string& out, const JsonValue& value) {
    value.visit([&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
            out += "null";
        } else if constexpr (std::is_same_v<T, bool>) {
            out += v ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            writeJSON(out, v);
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
            out += std::to_string(v);
        } else if constexpr (std::is_same_v<T, double>) {
            const std::size_t start = out.size();
            writeJSON(out, v);
            // The shortest form of a whole fraction looks like an integer; a reader that
            // tells them apart must find a fraction again.
            if (out.find_first_of(".eE", start) == std::string::npos) out += ".0";
        } else if constexpr (std::is_same_v<T, std::string>) {
            writeJSON(out, std::string_view(v));
        } else if constexpr (std::is_same_v<T, JsonValue::Items>) {
            writeArray(out, v, [](std::string& o, const JsonValue& item) { writeValue(o, item); });
        } else {
            ObjectWriter object(out);
            for (const JsonMember& member : v)
                object.with(member.first, [&](std::string& o) { writeValue(o, member.second); });
        }
    });
}

}  // namespace

std::string keptJSON(const JsonValue& value) {
    std::string out;
    writeValue(out, value);
    return out;
}

void keepField(KeptFields& kept, const std::string& key, const JsonValue& value) {
    std::erase_if(kept, [&](const KeptField& field) { return field.key == key; });
    kept.push_back({key, keptJSON(value)});
}

void writeKept(ObjectWriter& writer, const KeptFields& kept) {
    for (const KeptField& field : kept) writer.with(field.key, [&](std::string& o) { o += field.json; });
}

void carryKept(KeptFields& into, const KeptFields& from) {
    for (const KeptField& field : from) {
        const bool sent = std::any_of(into.begin(), into.end(), [&](const KeptField& f) { return f.key == field.key; });
        if (!sent) into.push_back(field);
    }
}

}  // namespace veltrane
