#pragma once

#include "microscope_files/sample_histogram.h"
#include "microscope_files/sample_scale.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tallyra {

// Maps float samples onto 8 bits through `range` (see SampleRange).
// Not-a-number is 0.
class FloatScale {
public:
    explicit FloatScale(SampleRange range)
        : low_(range.low), high_(range.high), perUnit_(range.high > range.low ? 255.0 / range.width() : 0)
    {}

    std::uint8_t operator()(float value) const
    {
        if (!(double(value) > low_))
            return 0;
        if (double(value) >= high_)
            return 255;
        return std::uint8_t(std::floor((double(value) - low_) * perUnit_ + 0.5));
    }

private:
    double low_;
    double high_;
    double perUnit_;
};

// The stretch of float samples: their 0.1st and 99.9th percentiles onto 0
// and 255, or their smallest and largest where those meet, as for integer
// samples; infinities and not-a-number take no part. Exact percentiles in
// two passes over the samples and little memory: the first counts them by
// the upper 16 bits of their ordered bit patterns, the second, in the two
// bins that hold the percentiles, by the lower 16.
class FloatStretch {
public:
    void CountFirstPass(float sample)
    {
        if (!std::isfinite(sample))
            return;
        upper_.Add(std::uint16_t(OrderedBits(sample) >> kHalfBits));
        smallest_ = std::min(smallest_, sample);
        largest_ = std::max(largest_, sample);
    }
    // Between the passes.
    void FindBins();
    void CountSecondPass(float sample)
    {
        if (!std::isfinite(sample))
            return;
        const std::uint32_t ordered = OrderedBits(sample);
        const auto bin = std::uint16_t(ordered >> kHalfBits);
        if (bin == low_.bin)
            low_.within.Add(std::uint16_t(ordered));
        if (bin == high_.bin)
            high_.within.Add(std::uint16_t(ordered));
    }
    // The percentiles, or the smallest and largest sample where they meet;
    // 0 to 0 without samples.
    SampleRange Range() const;
    // The smallest and largest sample; 0 to 0 without samples.
    SampleRange Extent() const;

private:
    static constexpr std::uint32_t kSignBit = 0x8000'0000;
    static constexpr int kHalfBits = 16;

    // The percentile's rank, its bin of the first pass, the samples in
    // lower bins, and the second pass's count within its bin.
    struct Percentile {
        std::uint64_t rank = 0;
        std::uint16_t bin = 0;
        std::uint64_t below = 0;
        SampleHistogram within;
    };

    // The float's bits, made to order as the floats do: negative ones
    // reversed below the positive ones.
    static std::uint32_t OrderedBits(float value)
    {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        return (bits & kSignBit) != 0 ? ~bits : bits | kSignBit;
    }
    static float FromOrderedBits(std::uint32_t ordered)
    {
        return std::bit_cast<float>((ordered & kSignBit) != 0 ? ordered & ~kSignBit : ~ordered);
    }
    void Find(Percentile &percentile) const;
    static float ValueOf(const Percentile &percentile);

    SampleHistogram upper_;
    Percentile low_;
    Percentile high_;
    float smallest_ = std::numeric_limits<float>::infinity();
    float largest_ = -std::numeric_limits<float>::infinity();
};

} // namespace tallyra
