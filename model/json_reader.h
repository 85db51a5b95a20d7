#pragma once
// The lenient JSON reading that every record of this folder shares: one document parsed into
// a tree (key order kept), each object's members matched to fields without regard to letter
// case, in document order (a later duplicate wins), JSON null leaving a field as it was.
// For the record readers of model/ only; nothing outside this folder includes it.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/error.h"
#include "model/json.h"

namespace veltrane::json_reader {

using Json = nlohmann::ordered_json;

struct TypeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

inline void read(const Json& j, bool& out) {
    if (j.is_null()) return;
    if (!j.is_boolean()) throw TypeError("expected a boolean");
    out = j.get<bool>();
}

inline void read(const Json& j, double& out) {
    if (j.is_null()) return;
    if (!j.is_number()) throw TypeError("expected a number");
    out = j.get<double>();
}

// Only integer literals fit an integer field: 1.0 or 1e2 are refused.
inline void read(const Json& j, std::int64_t& out) {
    if (j.is_null()) return;
    if (!j.is_number_integer() || (j.is_number_unsigned() && j.get<std::uint64_t>() > INT64_MAX))
        throw TypeError("expected an integer");
    out = j.get<std::int64_t>();
}

inline void read(const Json& j, std::string& out) {
    if (j.is_null()) return;
    if (!j.is_string()) throw TypeError("expected a string");
    out = j.get<std::string>();
}

// Calls fields(key, value) for each member of an object; null is an empty object.
template <class Fields>
void readObject(const Json& j, Fields&& fields) {
    if (j.is_null()) return;
    if (!j.is_object()) throw TypeError("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) fields(it.key(), it.value());
}

// Parses one JSON value (with Trailing::Ignore anything after it is left unread) and hands
// the tree to fill; a parse error or anything fill throws becomes the error's text.
Status readDocument(std::string_view text, Trailing trailing, const std::function<void(const Json&)>& fill);

}  // namespace veltrane::json_reader
