#include "linux/editor_forward.h"

#include <cstdio>

#include "model/files.h"
#include "model/markup.h"

namespace veltrane {
namespace {

// A JavaScript string literal that stays one inside a <script> element: quotes, backslashes,
// '<' (no "</script>") and control characters as \u escapes.
std::string scriptString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' || byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string forwardPage(std::string_view url) {
    const std::string link = markupEscaped(url);
    return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"referrer\" content=\"no-referrer\">\n<title>Велтрейн</title>\n"
           "<script>location.replace(" + scriptString(url) + ");</script>\n</head>\n<body>\n"
           "<p><a href=\"" + link + "\">Открыть редактор Велтрейна</a></p>\n</body>\n</html>\n";
}

Status writeForwardPage(const std::filesystem::path& path, std::string_view url) {
    // The temporary file is created with mode 0600 and renamed into place, so the page never
    // exists with wider rights, not even for a moment.
    return saveFileAtomically(path, "editor-", forwardPage(url));
}

}  // namespace veltrane
