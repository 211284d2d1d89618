#pragma once

#include <cstdint>

namespace tallyra {

// How samples of more than 8 bits become the raster's 8 bits.
enum class DepthScaling {
    // 0 ... 2^bits - 1 onto 0 ... 255, rounded.
    FullRange,
    // The 0.1st percentile of the colour samples onto 0 and the 99.9th onto
    // 255: a 12-bit camera fills only the lowest sixteenth of 16 bits.
    Stretch,
};

// The percentiles of Stretch, in thousandths. Float samples have no full
// range, so they are always stretched.
inline constexpr std::uint64_t kStretchLowThousandths = 1;
inline constexpr std::uint64_t kStretchHighThousandths = 999;
inline constexpr std::uint64_t kThousand = 1000;

} // namespace tallyra
