#pragma once
// Every bound a profile and the state must keep, in one place: valid() enforces them and the
// editor's page reads them from GET /api/limits, so the page never holds a copy.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace veltrane {

// An inclusive range of a number field; a NaN is in none.
struct Range {
    double low;
    double high;
    constexpr bool holds(double value) const { return value >= low && value <= high; }
};

// Arms, in pixels.
inline constexpr Range kArmLength{0.25, 80};
inline constexpr Range kArmWidth{0.25, 20};
inline constexpr Range kArmGap{0, 64};
// The dot and the ring: radius and line width.
inline constexpr Range kLayerSize{0.25, 64};
inline constexpr Range kLayerWidth{0.25, 20};
inline constexpr Range kAngle{-180, 180};  // degrees
inline constexpr Range kOutline{0, 6};     // pixels
inline constexpr Range kOpacity{1, 100};   // percent: 0 would be an invisible crosshair
// The anchor of a picture, as a fraction of its width and height.
inline constexpr Range kAnchor{0, 1};

// Longer side of the picture in an image profile, in pixels; an import makes it at most this.
inline constexpr std::int64_t kMinImageSize = 1;
inline constexpr std::int64_t kMaxImageSize = 160;

// Profiles in the state, and code points of a profile's name (counted before trimming).
inline constexpr std::size_t kMaxProfiles = 64;
inline constexpr std::size_t kMaxNameLength = 40;

// The crosshair's offset from the screen centre, either way on each axis, in pixels.
inline constexpr std::int64_t kMaxOffset = 4096;
// Bytes of a monitor's device name, far above what Windows gives one.
inline constexpr std::size_t kMaxMonitorBytes = 256;

}  // namespace veltrane
