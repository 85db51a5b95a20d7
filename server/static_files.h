#pragma once
// The editor's files, built into the program, served by name without any key.
#include <string_view>

#include "server/http_message.h"

namespace veltrane {

// Whether a file's name carries a hash of its bytes ("app-C63KFSM4.js"): such a name never
// stands for other bytes, so a browser may keep the file for good.
enum class Naming { Plain, Hashed };

// A file built into the program: the name it is served under ("icon-6MTBWQ2C.png"), its
// bytes, how it is named and its name in the editor's folder ("icon.png").
struct EmbeddedFile {
    std::string_view name;
    std::string_view bytes;
    Naming naming;
    std::string_view source;
};

// The page: it names the hashed files of this program version.
inline constexpr std::string_view kEditorPage = "index.html";

// The embedded editor files; generated at build time from the editor's bundle.
const EmbeddedFile* editorFiles(std::size_t& count);

// The built-in file made from the editor's file `source` ("icon.png"), or null.
const EmbeddedFile* editorFileFrom(std::string_view source);

// The content type of an editor file, by its extension.
std::string_view contentTypeOf(std::string_view name);

// The Cache-Control value for a file, empty for none: hashed files are kept for good, the page
// is fetched anew every time so that a new program version's files are found.
std::string_view cacheControlOf(const EmbeddedFile& file);

// Answers GET and HEAD for "/" (index.html) and for each file by its name; 404 otherwise.
void serveEditorFile(const Request& request, std::string_view path, Response& response);

}  // namespace veltrane
