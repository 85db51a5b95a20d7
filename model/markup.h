#pragma once
// Text inside HTML or XML markup: an attribute value or an element's text.
#include <string>
#include <string_view>

namespace veltrane {

// The five characters markup gives a meaning (& < > " ') as character references, so the text
// stays text in an element or a quoted attribute of either language.
std::string markupEscaped(std::string_view text);

}  // namespace veltrane
