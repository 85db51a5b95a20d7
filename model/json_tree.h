#pragma once
// The tree one JSON document is read into: built once by a streaming parser that refuses
// nesting beyond kMaxJsonDepth before it builds anything deeper, and never copied. Values
// can only be moved, so no reader can copy a subtree by accident; the depth bound keeps
// the recursive destruction of a tree shallow.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/error.h"

namespace veltrane {

// The deepest nesting of arrays and objects that any record needs is 6 (a state write:
// body, state, profile list, profile, arm list, arm); 16 leaves room for extensions.
inline constexpr int kMaxJsonDepth = 16;

inline constexpr char kTextJsonTooDeep[] = "JSON вложен глубже 16 уровней";

class JsonValue;
using JsonMember = std::pair<std::string, JsonValue>;

class JsonValue {
public:
    using Items = std::vector<JsonValue>;
    using Members = std::vector<JsonMember>;  // in document order, duplicates kept

    JsonValue() = default;
    template <class T>
    explicit JsonValue(T value) : value_(std::move(value)) {}
    JsonValue(JsonValue&&) noexcept = default;
    JsonValue& operator=(JsonValue&&) noexcept = default;
    JsonValue(const JsonValue&) = delete;
    JsonValue& operator=(const JsonValue&) = delete;

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(value_) || std::holds_alternative<std::uint64_t>(value_); }
    bool isNumber() const { return isInteger() || std::holds_alternative<double>(value_); }
    bool isString() const { return std::holds_alternative<std::string>(value_); }
    bool isArray() const { return std::holds_alternative<Items>(value_); }
    bool isObject() const { return std::holds_alternative<Members>(value_); }

    bool boolean() const { return std::get<bool>(value_); }
    // The integer when it fits an int64 (unsigned literals above INT64_MAX do not).
    bool integer(std::int64_t& out) const;
    double number() const;
    const std::string& string() const { return std::get<std::string>(value_); }
    const Items& items() const { return std::get<Items>(value_); }
    const Members& members() const { return std::get<Members>(value_); }
    Items& items() { return std::get<Items>(value_); }
    Members& members() { return std::get<Members>(value_); }
    // Calls f with the value as it was read (null as std::monostate, unsigned literals above
    // INT64_MAX as std::uint64_t), for a writer that keeps every kind apart.
    template <class F>
    decltype(auto) visit(F&& f) const {
        return std::visit(std::forward<F>(f), value_);
    }

private:
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Items, Members> value_;
};

// How a parse treats text after the first JSON value.
enum class Trailing { Reject, Ignore };

// Parses one JSON value. Nesting deeper than kMaxJsonDepth is refused with kTextJsonTooDeep
// as soon as the parser meets it; other syntax errors carry the parser's own text.
[[nodiscard]] Result<JsonValue> parseJsonTree(std::string_view text, Trailing trailing);

}  // namespace veltrane
