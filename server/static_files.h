#pragma once
// The editor's files, built into the program, served by name without any key.
#include <string_view>

#include "server/http_message.h"

namespace veltrane {

// A file built into the program: its name ("index.html") and its bytes.
struct EmbeddedFile {
    std::string_view name;
    std::string_view bytes;
};

// The embedded editor folder; generated at build time from editor/.
const EmbeddedFile* editorFiles(std::size_t& count);

// The content type of an editor file, by its extension.
std::string_view contentTypeOf(std::string_view name);

// Answers GET and HEAD for "/" (index.html) and for each file by its name; 404 otherwise.
void serveEditorFile(const Request& request, std::string_view path, Response& response);

}  // namespace veltrane
