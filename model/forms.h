#pragma once
// The closed sets of shapes a profile chooses from. profiles.json and the editor carry them
// as words; they become these values where JSON is read and words again where it is
// written, so no other code compares words or meets one it does not know.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace veltrane {

// The shape of the ring layer.
enum class RingForm : std::uint8_t {
    Full,     // ""
    Pair,     // "pair": two arcs, left and right
    Sectors,  // "sectors": the ring with four gaps on the axes
    Square,   // "square": the outline of a square
    Corners,  // "corners": four L-shaped brackets on the corners of that square
};

// The shape of the four arms.
enum class ArmForm : std::uint8_t {
    Bar,       // "": a bar
    Triangle,  // "triangle": a wedge pointing at the centre
};

// The word that stands for a form in JSON.
std::string_view formWord(RingForm form);
std::string_view formWord(ArmForm form);

// Every form's word, in the order of the enumeration ("" first): what the editor offers.
std::vector<std::string_view> ringFormWords();
std::vector<std::string_view> armFormWords();

// The form a word stands for: exact words only, letter case included; nothing for any other.
std::optional<RingForm> ringFormOf(std::string_view word);
std::optional<ArmForm> armFormOf(std::string_view word);

}  // namespace veltrane
