#pragma once
// Every limit of the crosshair codes in one place. Each is enforced and tested at its edge.
#include <cstddef>

namespace veltrane::codes {

// The longest code text accepted, surrounding white space included. Game codes are far
// shorter (a Valorant profile with every key spelled out stays under 400 characters).
inline constexpr std::size_t kMaxCodeLength = 1024;

// The share-code alphabet: 57 letters and digits, without I, l, g, 0 and 1.
inline constexpr std::size_t kAlphabetSize = 57;

// "CS" + 44 characters carry 32 bytes; "CSGO-" + five groups of five carry 18.
inline constexpr std::size_t kCs2Chars = 44;
inline constexpr std::size_t kCs2Bytes = 32;
inline constexpr std::size_t kLegacyGroups = 5;
inline constexpr std::size_t kLegacyGroupChars = 5;
inline constexpr std::size_t kLegacyChars = kLegacyGroups * kLegacyGroupChars;
inline constexpr std::size_t kLegacyBytes = 18;

// Ranges the game accepts in a "CS" code.
inline constexpr int kCs2MinScreenHeight = 240;
inline constexpr int kCs2MaxStyle = 9;
inline constexpr int kCs2MaxThickness = 32;
inline constexpr int kCs2MaxOutlineMode = 2;
inline constexpr int kCs2MaxGap = 3840;
inline constexpr int kCs2MaxInnerSplitAlpha = 100;  // hundredths
inline constexpr int kCs2MaxOuterSplitAlpha = 70;   // hundredths above 0.3
inline constexpr int kCs2MaxSplitRatio = 100;       // hundredths
inline constexpr int kCs2MaxScopeDotScale = 190;    // hundredths above 0.1

// Ranges of the older "CSGO-" records.
inline constexpr int kCsgoMaxStyle = 5;
inline constexpr int kCsgoMaxColorIndex = 5;
inline constexpr int kCsgoMaxOutlineHalves = 6;  // 3 px in half-pixel steps
inline constexpr int kLegacyV3MaxStyle = 7;
inline constexpr int kLegacyV4MaxStyle = 8;

// CS:GO measures length and thickness in 480ths of the screen height.
inline constexpr double kCsgoUnitsPerScreen = 480;
// Valorant's pixel sizes are for a 1080-line screen.
inline constexpr double kValorantScreenHeight = 1080;
// Overwatch 2's sizes, with "scale with resolution" on, are for a 1080-line screen.
inline constexpr double kOverwatchScreenHeight = 1080;
// The monitor height assumed when no monitor is known.
inline constexpr int kDefaultScreenHeight = 1080;

}  // namespace veltrane::codes
