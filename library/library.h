#pragma once
// The preset library's card document: every built-in preset rendered, encoded as PNG and
// embedded as a data URL. Built once per process on first request.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "images/image.h"
#include "model/error.h"
#include "model/presets.h"

namespace veltrane {

using PngEncoder = std::function<Result<std::string>(const Image&)>;

// The JSON array of cards {"Category","Profile","Thumbnail","Width"} for the presets, in
// order, compact and without a final line feed. Fails with the first encoding error.
Result<std::string> buildLibraryJSON(const std::vector<Preset>& presets, const PngEncoder& encode);

// A value built by the first caller; callers arriving meanwhile wait for that build, and
// its outcome, failure included, is what every caller gets from then on.
class BuiltOnce {
public:
    explicit BuiltOnce(std::function<Result<std::string>()> build) : build_(std::move(build)) {}
    BuiltOnce(const BuiltOnce&) = delete;
    BuiltOnce& operator=(const BuiltOnce&) = delete;

    const Result<std::string>& get() {
        std::call_once(once_, [this] { result_ = guardedBuild(); });
        return result_;
    }

private:
    // A build that throws counts as a failed build, so that it is not tried again.
    Result<std::string> guardedBuild() noexcept;

    std::once_flag once_;
    std::function<Result<std::string>()> build_;
    Result<std::string> result_;
};

// The card document of builtins(), built on the first call with the product renderer
// and PNG encoder; the same bytes (or the same error) for the life of the process.
const Result<std::string>& libraryJSON();

}  // namespace veltrane
