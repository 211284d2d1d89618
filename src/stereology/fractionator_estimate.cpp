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
    double sum = 0;
    double a = 0;
    double b = 0;
    double c = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double q = double(counts[i]);
        sum += q;
        a += q * q;
        if (i + 1 < counts.size())
            b += q * double(counts[i + 1]);
        if (i + 2 < counts.size())
            c += q * double(counts[i + 2]);
    }
    if (sum == 0)
        return std::nullopt;
    const double noise = sum;
    const double systematic = std::max(0.0, (3 * (a - noise) - 4 * b + c) / 240);
    return std::sqrt(noise + systematic) / sum;
}

} // namespace tallyra
