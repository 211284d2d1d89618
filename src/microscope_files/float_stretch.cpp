#include "microscope_files/float_stretch.h"

#include "microscope_files/depth_scaling.h"

#include <bit>
#include <cmath>

namespace tallyra {

namespace {

constexpr std::uint32_t kSignBit = 0x8000'0000;
constexpr int kHalfBits = 16;
constexpr std::uint32_t kLowerHalf = 0xFFFF;

// The float's bits, made to order as the floats do: negative ones reversed
// below the positive ones.
std::uint32_t OrderedBits(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return (bits & kSignBit) != 0 ? ~bits : bits | kSignBit;
}

float FromOrderedBits(std::uint32_t ordered)
{
    return std::bit_cast<float>((ordered & kSignBit) != 0 ? ordered & ~kSignBit : ~ordered);
}

} // namespace

std::uint8_t FloatScale::operator()(float value) const
{
    if (!(value > low_))
        return 0;
    if (value >= high_)
        return 255;
    const double scaled = (double(value) - double(low_)) * 255.0 / (double(high_) - double(low_));
    return std::uint8_t(std::floor(scaled + 0.5));
}

void FloatStretch::CountFirstPass(float sample)
{
    if (!std::isfinite(sample))
        return;
    upper_.Add(std::uint16_t(OrderedBits(sample) >> kHalfBits));
    smallest_ = std::min(smallest_, sample);
    largest_ = std::max(largest_, sample);
}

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

void FloatStretch::CountSecondPass(float sample)
{
    if (!std::isfinite(sample))
        return;
    const std::uint32_t ordered = OrderedBits(sample);
    const auto bin = std::uint16_t(ordered >> kHalfBits);
    const auto lower = std::uint16_t(ordered & kLowerHalf);
    if (bin == low_.bin)
        low_.within.Add(lower);
    if (bin == high_.bin)
        high_.within.Add(lower);
}

float FloatStretch::ValueOf(const Percentile &percentile)
{
    const std::uint16_t lower = percentile.within.ValueOfRank(percentile.rank - percentile.below);
    return FromOrderedBits(std::uint32_t(percentile.bin) << kHalfBits | lower);
}

FloatScale FloatStretch::Scale() const
{
    if (upper_.total() == 0)
        return FloatScale(0, 0);
    const float low = ValueOf(low_);
    const float high = ValueOf(high_);
    return low < high ? FloatScale(low, high) : FloatScale(smallest_, largest_);
}

} // namespace tallyra
