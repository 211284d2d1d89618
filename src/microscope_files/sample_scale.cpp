#include "microscope_files/sample_scale.h"

#include "microscope_files/depth_scaling.h"

#include <cmath>

namespace tallyra {

namespace {

constexpr std::uint32_t kLargest = 65535;
constexpr double kWhite = 255;

} // namespace

SampleRange FullSampleRange(int bits) { return {0, double((std::uint32_t(1) << bits) - 1)}; }

SampleRange StretchedSampleRange(const SampleHistogram &histogram, int bits)
{
    const std::uint16_t low = histogram.Percentile(kStretchLowThousandths, kThousand);
    const std::uint16_t high = histogram.Percentile(kStretchHighThousandths, kThousand);
    return low < high ? SampleRange{double(low), double(high)} : FullSampleRange(bits);
}

// For whole-numbered ends this rounds as (2 (value - low) 255 + span) div
// (2 span) does: the quotient lies at least 1 / (2 span) from any half but
// where it is one, which a double holds exactly.
SampleScale::SampleScale(SampleRange range)
{
    const double span = range.width();
    for (std::uint32_t value = 0; value <= kLargest; ++value) {
        if (double(value) <= range.low)
            table_[value] = 0;
        else if (double(value) >= range.high)
            table_[value] = 255;
        else
            table_[value] = std::uint8_t(std::floor((double(value) - range.low) * kWhite / span + 0.5));
    }
    keepsEightBits_ = true;
    for (std::uint32_t value = 0; value <= std::uint32_t(kWhite); ++value)
        keepsEightBits_ = keepsEightBits_ && table_[value] == value;
}

} // namespace tallyra
