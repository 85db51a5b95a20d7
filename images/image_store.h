#pragma once
// Content-addressed store of imported pictures ("images" beside the state file, each named
// by the SHA-256 of its PNG bytes) and the one-entry cache of the last decoded picture.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "images/image.h"
#include "model/error.h"

namespace veltrane {

// The store's folder and its one-entry cache. One per program, owned by App.
class ImageCache {
public:
    explicit ImageCache(std::filesystem::path stateFile = {}) : stateFile_(std::move(stateFile)) {}
    void setStateFile(std::filesystem::path stateFile) { stateFile_ = std::move(stateFile); }

    // <folder of the state file>/images/<id>.png. Checks nothing.
    std::filesystem::path imagePath(const std::string& id) const;
    // Encodes, hashes and stores the picture; returns its id.
    Result<std::string> storeImage(const Image& image) const;
    // The decoded picture for an id, from the cache or the file, under the cache lock.
    Result<std::shared_ptr<const Image>> loadImage(const std::string& id);

private:
    std::filesystem::path stateFile_;
    std::mutex lock_;
    std::string id_;
    std::shared_ptr<const Image> pixels_;
};

}  // namespace veltrane
