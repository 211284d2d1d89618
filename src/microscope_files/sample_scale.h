#pragma once

#include "microscope_files/sample_histogram.h"

#include <array>
#include <cstdint>

namespace tallyra {

// A display range: samples at `low` or below become 0, at `high` or above
// 255, and those between in proportion, rounded.
struct SampleRange {
    double low = 0;
    double high = 0;

    double width() const { return high - low; }
    friend bool operator==(const SampleRange &, const SampleRange &) = default;
};

// 0 ... 2^bits - 1: the samples as stored.
SampleRange FullSampleRange(int bits);
// The percentiles of `histogram` that DepthScaling::Stretch names; the full
// range of `bits` when they meet.
SampleRange StretchedSampleRange(const SampleHistogram &histogram, int bits);

// The 8-bit value of every integer sample of up to 16 bits, as one table.
class SampleScale {
public:
    explicit SampleScale(SampleRange range);
    static SampleScale FullRange(int bits) { return SampleScale(FullSampleRange(bits)); }
    static SampleScale Stretched(const SampleHistogram &histogram, int bits)
    {
        return SampleScale(StretchedSampleRange(histogram, bits));
    }

    std::uint8_t operator()(std::uint16_t value) const { return table_[value]; }
    // Whether 8-bit samples keep their values, as through the full range
    // of 8 bits, so that they may go through untouched.
    bool KeepsEightBits() const { return keepsEightBits_; }

private:
    std::array<std::uint8_t, 65536> table_{};
    bool keepsEightBits_ = false;
};

} // namespace tallyra
