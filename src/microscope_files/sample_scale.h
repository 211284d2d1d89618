#pragma once

#include "microscope_files/sample_histogram.h"

#include <array>
#include <cstdint>

namespace tallyra {

// The 8-bit value of every integer sample of up to 16 bits, as one table.
class SampleScale {
public:
    // 0 ... 2^bits - 1 onto 0 ... 255, rounded: the samples as stored.
    static SampleScale FullRange(int bits);
    // From the percentiles of `histogram`; the full range of `bits` when
    // they meet.
    static SampleScale Stretched(const SampleHistogram &histogram, int bits);

    std::uint8_t operator()(std::uint16_t value) const { return table_[value]; }

private:
    // Maps low onto 0 and high onto 255, rounding; clamps outside.
    SampleScale(std::uint32_t low, std::uint32_t high);

    std::array<std::uint8_t, 65536> table_{};
};

} // namespace tallyra
