#pragma once
// UTF-8 ↔ UTF-16 at the edge of the Win32 calls, and the program's message box.
#include <optional>
#include <string>
#include <string_view>

namespace veltrane::win32 {

// The text as UTF-16; none for a text holding a zero character, which no Win32 string can.
std::optional<std::wstring> wide(std::string_view text);

// Null-terminated UTF-16 for a Win32 call: the text, or a null pointer when wide() gave none.
class WideArg {
public:
    explicit WideArg(std::string_view text) : text_(wide(text)) {}
    const wchar_t* get() const { return text_ ? text_->c_str() : nullptr; }

private:
    std::optional<std::wstring> text_;
};

std::string narrow(std::wstring_view text);

// Modal error box with the program's caption; returns when the user closes it.
void failure(std::string_view text);

}  // namespace veltrane::win32
