#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tallyra {

// The sampling fractions of the optical fractionator: section (ssf), area
// (asf) and thickness (tsf), each in (0, 1].
struct SamplingFractions {
    double ssf = 1;
    double asf = 1;
    double tsf = 1;
};

// The optical fractionator's estimate of the total number,
// N = sum(Q-) * (1/ssf) * (1/asf) * (1/tsf)
// (M. J. West, L. Slomianka, H. J. G. Gundersen, Anat. Rec. 231 (1991)
// 482-497).
double FractionatorNumber(std::uint64_t counted, const SamplingFractions &fractions);

// The coefficient of error of sum(Q-) over a systematic series of counts Qi,
// by H. J. G. Gundersen, E. B. V. Jensen, K. Kieu and J. Nielsen, "The
// efficiency of systematic sampling in stereology - reconsidered",
// J. Microsc. 193 (1999) 199-211, with smoothness class m = 1:
//   A = sum Qi^2, B = sum Qi Qi+1, C = sum Qi Qi+2, noise = sum Qi,
//   VarSURS = (3 (A - noise) - 4 B + C) / 240,
//   CE = sqrt(noise + VarSURS) / sum Qi.
// A negative VarSURS, which few or uneven counts can give, counts as 0, so
// that the CE never falls below the counting noise alone. Empty when
// nothing was counted.
std::optional<double> SystematicCe(std::span<const std::uint64_t> counts);

// The sums of SystematicCe over a series given one count at a time, which
// keeps only the last two: a grid of millions of fields is counted without
// holding its counts.
class SystematicSeries {
public:
    void Add(std::uint64_t count);

    std::uint64_t Sum() const { return sum_; }
    // SystematicCe of the counts added so far.
    std::optional<double> Ce() const;

private:
    std::uint64_t sum_ = 0;
    std::uint64_t added_ = 0;
    double squares_ = 0;    // A
    double neighbours_ = 0; // B
    double nextButOne_ = 0; // C
    double last_ = 0;
    double beforeLast_ = 0;
};

} // namespace tallyra
