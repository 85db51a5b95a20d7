#pragma once
// Whether the frame file holds a frame other than the one on screen. The last-write time
// alone cannot tell: NTFS keeps it on a clock of 1 to 15.6 ms, so two frames written within
// one tick carry the same time (and, for one crosshair, the same size). The main program
// renames each frame into place, so every frame file has an identity of its own.
#include <optional>

#include "gamebar/file_api.h"

namespace veltrane::gamebar {

enum class FrameFileStep {
    Keep,   // the frame on screen is still the file's (or the file cannot be opened now)
    Load,   // the file is another one, or nothing has been loaded yet
    Clear,  // the file is gone
};

// shown: the stamp of the file whose frame is on screen, none before the first load.
// seen: the file's stamp now, or why it could not be had.
[[nodiscard]] FrameFileStep nextFrameFileStep(const std::optional<FileStamp>& shown, const Outcome<FileStamp>& seen);

}  // namespace veltrane::gamebar
