#include "microscope_files/float_stretch.h"

#include "microscope_files/depth_scaling.h"

namespace tallyra {

void FloatStretch::Find(Percentile &percentile) const
{
    percentile.bin = upper_.ValueOfRank(percentile.rank);
    percentile.below = upper_.CountBelow(percentile.bin);
}

void FloatStretch::FindBins()
{
    low_.rank = SampleHistogram::RankOf(kStretchLowThousandths, kThousand, upper_.total());
    high_.rank = SampleHistogram::RankOf(kStretchHighThousandths, kThousand, upper_.total());
    Find(low_);
    Find(high_);
}

float FloatStretch::ValueOf(const Percentile &percentile)
{
    const std::uint16_t lower = percentile.within.ValueOfRank(percentile.rank - percentile.below);
    return FromOrderedBits(std::uint32_t(percentile.bin) << kHalfBits | lower);
}

SampleRange FloatStretch::Range() const
{
    if (upper_.total() == 0)
        return {};
    const float low = ValueOf(low_);
    const float high = ValueOf(high_);
    return low < high ? SampleRange{low, high} : Extent();
}

SampleRange FloatStretch::Extent() const
{
    return upper_.total() == 0 ? SampleRange{} : SampleRange{smallest_, largest_};
}

} // namespace tallyra
