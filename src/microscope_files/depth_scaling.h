#pragma once

namespace tallyra {

// How 16-bit samples become the raster's 8 bits.
enum class DepthScaling {
    // 0 ... 65535 onto 0 ... 255, rounded.
    FullRange,
    // The 0.1st percentile of the colour samples onto 0 and the 99.9th onto
    // 255: a 12-bit camera fills only the lowest sixteenth of 16 bits.
    Stretch,
};

} // namespace tallyra
