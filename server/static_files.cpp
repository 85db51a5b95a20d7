#include "server/static_files.h"

#include "server/front.h"

namespace veltrane {

namespace {

// The built-in file whose `key` (its served or its source name) is `value`, or null.
const EmbeddedFile* findFile(std::string_view EmbeddedFile::*key, std::string_view value) {
    std::size_t count = 0;
    const EmbeddedFile* files = editorFiles(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (files[i].*key == value) return &files[i];
    }
    return nullptr;
}

}  // namespace

const EmbeddedFile* editorFileFrom(std::string_view source) { return findFile(&EmbeddedFile::source, source); }

std::string_view cacheControlOf(const EmbeddedFile& file) {
    if (file.naming == Naming::Hashed) return "public, max-age=31536000, immutable";
    if (file.name == kEditorPage) return "no-store";
    return {};
}

std::string_view contentTypeOf(std::string_view name) {
    if (name.ends_with(".html")) return "text/html; charset=utf-8";
    if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
    if (name.ends_with(".css")) return "text/css; charset=utf-8";
    if (name.ends_with(".png")) return "image/png";
    return "application/octet-stream";
}

void serveEditorFile(const Request& request, std::string_view path, Response& response) {
    const EmbeddedFile* file = nullptr;
    if (path == "/") {
        file = findFile(&EmbeddedFile::name, kEditorPage);
    } else if (path.size() > 1 && path.find('/', 1) == std::string_view::npos) {
        file = findFile(&EmbeddedFile::name, path.substr(1));
    }
    if (file == nullptr) {
        plainText(response, 404, "404 page not found");
        return;
    }
    if (request.method != "GET" && request.method != "HEAD") {
        response.set("Allow", "GET, HEAD");
        plainText(response, 405, "405 method not allowed");
        return;
    }
    response.status = 200;
    response.set("Content-Type", std::string(contentTypeOf(file->name)));
    if (std::string_view keep = cacheControlOf(*file); !keep.empty()) response.set("Cache-Control", std::string(keep));
    // HEAD answers are sent without their body by the network layer.
    response.body.assign(file->bytes);
}

}  // namespace veltrane
