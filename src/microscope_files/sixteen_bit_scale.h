#pragma once

#include "microscope_files/depth_scaling.h"
#include "microscope_files/sample_histogram.h"

#include <array>
#include <cstdint>

namespace tallyra {

// The 8-bit value of every 16-bit sample, as one table.
class SixteenBitScale {
public:
    static SixteenBitScale FullRange();
    // From the percentiles of `histogram`; the full range when they meet.
    static SixteenBitScale Stretched(const SampleHistogram &histogram);

    std::uint8_t operator()(std::uint16_t value) const { return table_[value]; }

private:
    // Maps low onto 0 and high onto 255, rounding; clamps outside.
    SixteenBitScale(std::uint32_t low, std::uint32_t high);

    std::array<std::uint8_t, 65536> table_{};
};

} // namespace tallyra
