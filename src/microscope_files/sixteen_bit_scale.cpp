#include "microscope_files/sixteen_bit_scale.h"

namespace tallyra {

namespace {

constexpr std::uint32_t kLargest = 65535;
// The 0.1st and 99.9th percentiles, in thousandths.
constexpr std::uint64_t kLowThousandths = 1;
constexpr std::uint64_t kHighThousandths = 999;
constexpr std::uint64_t kThousand = 1000;

} // namespace

SixteenBitScale::SixteenBitScale(std::uint32_t low, std::uint32_t high)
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

SixteenBitScale SixteenBitScale::FullRange() { return SixteenBitScale(0, kLargest); }

SixteenBitScale SixteenBitScale::Stretched(const SampleHistogram &histogram)
{
    const std::uint16_t low = histogram.Percentile(kLowThousandths, kThousand);
    const std::uint16_t high = histogram.Percentile(kHighThousandths, kThousand);
    return low < high ? SixteenBitScale(low, high) : FullRange();
}

} // namespace tallyra
