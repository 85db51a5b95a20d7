#pragma once
// A colour as profiles.json and the editor write it: "#" and six hexadecimal digits of
// either case. It is read once, where JSON is read; the text is kept as it came, so a file
// is written back word for word, and the bytes are taken from it here and nowhere else.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace veltrane {

using Rgb = std::array<std::uint8_t, 3>;  // red, green, blue

class Color {
public:
    // No colour: what a record holds while its JSON leaves the colour out. valid() refuses it.
    constexpr Color() = default;

    // The colour the text names; nothing for any other text (the empty text included).
    static constexpr std::optional<Color> of(std::string_view text) {
        if (!named(text)) return std::nullopt;
        Color c;
        for (std::size_t i = 0; i < c.text_.size(); ++i) c.text_[i] = text[i];
        return c;
    }
    // "#RRGGBB" in capitals.
    static Color of(const Rgb& rgb);

    constexpr bool empty() const { return text_[0] == 0; }
    constexpr std::string_view text() const { return empty() ? std::string_view() : std::string_view(text_.data(), 7); }
    // Black for no colour, which valid() keeps from the renderer.
    constexpr Rgb rgb() const {
        if (empty()) return {0, 0, 0};
        return {byteAt(1), byteAt(3), byteAt(5)};
    }

    bool operator==(const Color&) const = default;
    friend constexpr bool operator==(const Color& color, std::string_view text) { return color.text() == text; }

private:
    static constexpr int digit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    static constexpr bool named(std::string_view text) {
        if (text.size() != 7 || text[0] != '#') return false;
        for (char c : text.substr(1))
            if (digit(c) < 0) return false;
        return true;
    }
    constexpr std::uint8_t byteAt(std::size_t i) const {
        return static_cast<std::uint8_t>(digit(text_[i]) * 16 + digit(text_[i + 1]));
    }

    std::array<char, 7> text_{};
};

// A colour written in the source, checked when the program is built: "#15201B"_color.
consteval Color operator""_color(const char* text, std::size_t size) {
    const std::optional<Color> color = Color::of(std::string_view(text, size));
    if (!color) throw std::invalid_argument("not a colour");  // stops the build
    return *color;
}

// For test failure messages.
std::ostream& operator<<(std::ostream& out, const Color& color);

}  // namespace veltrane
