#include "microscope_files/sample_scale.h"

#include "microscope_files/depth_scaling.h"

namespace tallyra {

namespace {

constexpr std::uint32_t kLargest = 65535;

} // namespace

SampleScale::SampleScale(std::uint32_t low, std::uint32_t high)
{
    const std::uint32_t span = high - low;
    for (std::uint32_t value = 0; value <= kLargest; ++value) {
        if (value <= low)
            table_[value] = 0;
        else if (value >= high)
            table_[value] = 255;
        else
            table_[value] = std::uint8_t(((value - low) * 255 * 2 + span) / (2 * span));
    }
}

SampleScale SampleScale::FullRange(int bits) { return SampleScale(0, (std::uint32_t(1) << bits) - 1); }

SampleScale SampleScale::Stretched(const SampleHistogram &histogram, int bits)
{
    const std::uint16_t low = histogram.Percentile(kStretchLowThousandths, kThousand);
    const std::uint16_t high = histogram.Percentile(kStretchHighThousandths, kThousand);
    return low < high ? SampleScale(low, high) : FullRange(bits);
}

} // namespace tallyra
