#include "stereology/fractionator_estimate.h"

#include <algorithm>
#include <cmath>

namespace tallyra {

double FractionatorNumber(std::uint64_t counted, const SamplingFractions &fractions)
{
    return double(counted) / fractions.ssf / fractions.asf / fractions.tsf;
}

std::optional<double> SystematicCe(std::span<const std::uint64_t> counts)
{
    SystematicSeries series;
    for (std::uint64_t count : counts)
        series.Add(count);
    return series.Ce();
}

void SystematicSeries::Add(std::uint64_t count)
{
    const double q = double(count);
    sum_ += count;
    squares_ += q * q;
    if (added_ >= 1)
        neighbours_ += last_ * q;
    if (added_ >= 2)
        nextButOne_ += beforeLast_ * q;
    beforeLast_ = last_;
    last_ = q;
    ++added_;
}

std::optional<double> SystematicSeries::Ce() const
{
    if (sum_ == 0)
        return std::nullopt;
    const double noise = double(sum_);
    const double systematic = std::max(0.0, (3 * (squares_ - noise) - 4 * neighbours_ + nextButOne_) / 240);
    return std::sqrt(noise + systematic) / noise;
}

} // namespace tallyra
