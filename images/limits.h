#pragma once
// Every size limit of imported and stored pictures, in one place. The 8 MiB upload limit
// belongs to the editor service, and the picture's size in a profile (kMaxImageSize) to the
// profile's own bounds; these are the ones the picture code enforces itself.
#include <cstddef>
#include <cstdint>

namespace veltrane {

// An upload is refused before decoding when a side is longer or the picture has more pixels.
inline constexpr std::uint32_t kMaxImportSide = 8192;
inline constexpr std::uint64_t kMaxImportPixels = 8'388'608;  // 8 megapixels

// Longer side of a stored picture; larger imports are scaled down to it, and a stored file
// whose header says more is not one of ours.
inline constexpr int kMaxStoredSide = 512;

// What libspng may keep of the ancillary chunks (text, ICC profile, EXIF...) it reads, so a
// small file cannot make it inflate or hold more than this beside the pixels. No chunk of an
// 8 MiB upload can be longer than the upload; decompressed text is what these bound.
inline constexpr std::size_t kMaxPngChunkBytes = 4u << 20;
inline constexpr std::size_t kMaxPngChunkCache = 8u << 20;

}  // namespace veltrane
