#include "gamebar/frame_change.h"

namespace veltrane::gamebar {

namespace {

bool isGone(HResult code) { return code == kResultFileNotFound || code == kResultPathNotFound; }

}  // namespace

FrameFileStep nextFrameFileStep(const std::optional<FileStamp>& shown, const Outcome<FileStamp>& seen) {
    // Any other failure (a sharing clash, a file pending deletion while the writer replaces
    // it) passes; the next poll looks again.
    if (!seen) return isGone(seen.error->code()) ? FrameFileStep::Clear : FrameFileStep::Keep;
    return shown == seen.value ? FrameFileStep::Keep : FrameFileStep::Load;
}

}  // namespace veltrane::gamebar
