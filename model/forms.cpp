#include "model/forms.h"

namespace veltrane {
namespace {

// Each form's word is written once, in a switch with no default, so a new form without a
// word does not build. A value outside the enumeration has none: reading walks the forms
// from 0 up to the first value without a word, which needs no second list of the forms.
std::optional<std::string_view> wordOf(RingForm form) {
    switch (form) {
    case RingForm::Full: return "";
    case RingForm::Pair: return "pair";
    case RingForm::Sectors: return "sectors";
    case RingForm::Square: return "square";
    case RingForm::Corners: return "corners";
    }
    return std::nullopt;
}

std::optional<std::string_view> wordOf(ArmForm form) {
    switch (form) {
    case ArmForm::Bar: return "";
    case ArmForm::Triangle: return "triangle";
    }
    return std::nullopt;
}

template <class Form>
std::optional<Form> formOf(std::string_view word) {
    for (std::uint8_t n = 0;; ++n) {
        const std::optional<std::string_view> known = wordOf(static_cast<Form>(n));
        if (!known) return std::nullopt;
        if (*known == word) return static_cast<Form>(n);
    }
}

template <class Form>
std::vector<std::string_view> wordsOf() {
    std::vector<std::string_view> words;
    for (std::uint8_t n = 0;; ++n) {
        const std::optional<std::string_view> known = wordOf(static_cast<Form>(n));
        if (!known) return words;
        words.push_back(*known);
    }
}

}  // namespace

std::vector<std::string_view> ringFormWords() { return wordsOf<RingForm>(); }
std::vector<std::string_view> armFormWords() { return wordsOf<ArmForm>(); }

std::string_view formWord(RingForm form) { return wordOf(form).value(); }
std::string_view formWord(ArmForm form) { return wordOf(form).value(); }

std::optional<RingForm> ringFormOf(std::string_view word) { return formOf<RingForm>(word); }
std::optional<ArmForm> armFormOf(std::string_view word) { return formOf<ArmForm>(word); }

}  // namespace veltrane
