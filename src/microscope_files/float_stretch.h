#pragma once

#include "microscope_files/sample_histogram.h"

#include <cstdint>
#include <limits>

namespace tallyra {

// Maps float samples onto 8 bits: low onto 0, high onto 255, rounding, and
// clamps outside. Not-a-number is 0.
class FloatScale {
public:
    FloatScale(float low, float high) : low_(low), high_(high) {}

    std::uint8_t operator()(float value) const;

private:
    float low_;
    float high_;
};

// The stretch of float samples: their 0.1st and 99.9th percentiles onto 0
// and 255, or their smallest and largest where those meet, as for integer
// samples; infinities and not-a-number take no part. Exact percentiles in
// two passes over the samples and little memory: the first counts them by
// the upper 16 bits of their ordered bit patterns, the second, in the two
// bins that hold the percentiles, by the lower 16.
class FloatStretch {
public:
    void CountFirstPass(float sample);
    // Between the passes.
    void FindBins();
    void CountSecondPass(float sample);
    FloatScale Scale() const;

private:
    // The percentile's rank, its bin of the first pass, the samples in
    // lower bins, and the second pass's count within its bin.
    struct Percentile {
        std::uint64_t rank = 0;
        std::uint16_t bin = 0;
        std::uint64_t below = 0;
        SampleHistogram within;
    };

    void Find(Percentile &percentile) const;
    static float ValueOf(const Percentile &percentile);

    SampleHistogram upper_;
    Percentile low_;
    Percentile high_;
    float smallest_ = std::numeric_limits<float>::infinity();
    float largest_ = -std::numeric_limits<float>::infinity();
};

} // namespace tallyra
